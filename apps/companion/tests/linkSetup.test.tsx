import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CopyCommand } from "../src/link/CopyCommand";
import { LinkSetup } from "../src/link/LinkSetup";
import { MachineAvatar } from "../src/link/MachineAvatar";
import { mountPerTest } from "./mount";

const m = mountPerTest();
const render = (node: React.ReactNode) => m.render(node);
const byLabel = (label: string) => m.host.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`);

afterEach(() => {
  vi.useRealTimers();
});

const noop = () => {};

describe("the setup page", () => {
  it("lists the three steps with their commands and waits for the first machine", () => {
    render(<LinkSetup onOpenSidebar={noop} onToggleSidebar={noop} sidebarCollapsed={false} hasDevices={false} />);
    expect(m.host.querySelector("h1")?.textContent).toBe("Ligar uma máquina");
    const steps = [...m.host.querySelectorAll("ol > li")];
    expect(steps.map((li) => [li.querySelector("h3")?.textContent, li.querySelector("code")?.textContent])).toEqual([
      ["Instala o Kalvo no computador", "curl -fsSL http://127.0.0.1:8787/cli/install.sh | bash"],
      ["Inicia sessão", "kalvo login"],
      ["Liga a máquina", "kalvo link"],
    ]);
    expect(m.host.querySelector('[role="status"]')?.textContent).toBe("À espera da primeira máquina…");
    expect(byLabel("Mostrar lista (⌘B)")).toBeNull();
  });

  it("waits for another machine once there is one, and offers the list back when it is collapsed", () => {
    const onToggle = vi.fn();
    const onOpen = vi.fn();
    render(<LinkSetup onOpenSidebar={onOpen} onToggleSidebar={onToggle} sidebarCollapsed hasDevices />);
    expect(m.host.querySelector('[role="status"]')?.textContent).toBe("À espera de outra máquina…");
    act(() => byLabel("Mostrar lista (⌘B)")!.click());
    act(() => byLabel("Abrir lista")!.click());
    expect(onToggle).toHaveBeenCalledTimes(1);
    expect(onOpen).toHaveBeenCalledTimes(1);
  });
});

describe("copying a command", () => {
  it.each([
    ["a clipboard that takes it", () => Promise.resolve()],
    ["a clipboard that refuses", () => Promise.reject(new Error("negado"))],
  ])("writes it and shows the mark for 1500 ms with %s", async (_, write) => {
    vi.useFakeTimers();
    const writeText = vi.fn(write);
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    render(<CopyCommand text="kalvo link" />);
    const button = byLabel("Copiar: kalvo link")!;
    expect(button.textContent).toBe("Copiar");
    await act(async () => button.click());
    expect(writeText).toHaveBeenCalledWith("kalvo link");
    expect(button.textContent).toBe("Copiado");
    act(() => vi.advanceTimersByTime(1000));
    await act(async () => button.click());
    act(() => vi.advanceTimersByTime(1499));
    expect(button.textContent).toBe("Copiado");
    act(() => vi.advanceTimersByTime(1));
    expect(button.textContent).toBe("Copiar");
  });

  it("shows the mark without any clipboard at all", () => {
    vi.stubGlobal("navigator", { ...navigator, clipboard: undefined });
    render(<CopyCommand text="kalvo login" />);
    act(() => byLabel("Copiar: kalvo login")!.click());
    expect(byLabel("Copiar: kalvo login")!.textContent).toBe("Copiado");
  });
});

describe("a machine's avatar", () => {
  it.each([
    ["hello", "escudo", "working"],
    ["máquina/dois", "hexa", "sleeping"],
  ] as const)("%s is drawn as %s", (id, shape, state) => {
    render(<MachineAvatar id={id} size={36} state={state} />);
    const avatar = m.host.querySelector('[role="img"]')!;
    expect(avatar.getAttribute("aria-label")).toBe(shape);
    expect(avatar.getAttribute("data-state")).toBe(state);
    expect(m.host.querySelector("stop[stop-color='#7a6cff']")).not.toBeNull();
  });
});
