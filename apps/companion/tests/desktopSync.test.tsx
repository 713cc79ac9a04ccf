import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DesktopSync, type DesktopSyncProps } from "../src/desktop/DesktopSync";
import type { DesktopState } from "../src/desktop/bridge/types";
import { api } from "../src/lib/api";
import { ApiError } from "../src/lib/apiError";
import { emit } from "../src/lib/bus";
import { writeNotifyPrefs } from "../src/lib/notifyPrefs";
import type { Approval, Bot } from "../src/lib/types";
import { approval as pendingDecision } from "./approvalFixture";
import { installHost, type FakeHost } from "./fakeHost";

const bots: Bot[] = [
  { id: "b1", name: "Rita", color: "sage", status: "active", last_message: "Já está." },
  { id: "b2", name: "Tomás", color: "dust", status: "active" },
];
const approval = (id: string, extra: Partial<Approval> = {}) => pendingDecision(id, { reason: `Pedido ${id}`, ...extra });

let host: FakeHost;
let pending: Approval[];
let focused: boolean;
const flush = () => act(async () => {});

beforeEach(() => {
  host = installHost();
  pending = [];
  focused = true;
  vi.spyOn(document, "hasFocus").mockImplementation(() => focused);
  vi.spyOn(api, "osPending").mockImplementation(async () => ({ approvals: pending }));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  document.documentElement.removeAttribute("data-idle");
});

function mount(overrides: Partial<DesktopSyncProps> = {}) {
  const props: DesktopSyncProps = {
    bots,
    unread: {},
    attention: 0,
    activity: {},
    onOpenBot: vi.fn(),
    onOpenOperations: vi.fn(),
    onOpenSettings: vi.fn(),
    ...overrides,
  };
  const view = render(<DesktopSync {...props} />);
  return {
    props,
    rerender: (next: Partial<DesktopSyncProps>) => {
      Object.assign(props, next);
      view.rerender(<DesktopSync {...props} />);
    },
    unmount: view.unmount,
  };
}

const calls = (cmd: string) => host.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
const lastState = () => calls("desktop_state").at(-1)?.state as DesktopState;
const toasts = () => calls("notify");
const reload = async () => {
  await act(async () => emit("os"));
  await flush();
};

describe("DesktopSync in the desktop", () => {
  it("sends the team, unread, attention and pending approvals after each render", async () => {
    pending = [approval("a1"), approval("a2", { status: "approved" })];
    const sync = mount({ unread: { b1: 2 }, attention: 3, activity: { b2: "working" } });
    await flush();
    expect(lastState()).toEqual({
      unread: 2,
      attention: 3,
      team: [
        { id: "b1", name: "Rita", state: "idle", unread: 2, background: 0, color: "sage", status: "active" },
        { id: "b2", name: "Tomás", state: "working", unread: 0, background: 0, color: "dust", status: "active" },
      ],
      approvals: [{ id: "a1", title: "Rita: Pedido a1", question: false }],
    });
    const sent = calls("desktop_state").length;
    sync.rerender({ unread: { b1: 2 } });
    expect(calls("desktop_state").length).toBe(sent + 1);
  });

  it("sends an agent with a null colour or status as it is: the shell decides", async () => {
    mount({ bots: [{ id: "b9", name: "Sem cor", color: null, status: null } as unknown as Bot] });
    await flush();
    expect(lastState().team).toEqual([
      { id: "b9", name: "Sem cor", state: "idle", unread: 0, background: 0, color: null, status: null },
    ]);
  });

  it("survives service answers with missing lists and fields", async () => {
    vi.mocked(api.osPending).mockResolvedValue({ approvals: [null, { id: "a1", status: "pending" }] as unknown as Approval[] });
    mount({ bots: [{ id: "b1" } as Bot] });
    await flush();
    expect(lastState().approvals).toEqual([{ id: "a1", title: "Um Zel:", question: false }]);
  });

  describe("approval toasts", () => {
    it.each<[string, { startHidden: boolean }]>([
      ["shown", { startHidden: false }],
      ["started hidden", { startHidden: true }],
    ])("what is pending at start is the baseline (%s); a new one toasts while hidden", async (_name, { startHidden }) => {
      pending = [approval("a1")];
      if (startHidden) focused = false;
      mount();
      if (startHidden) act(() => host.emit("kalvo-window-visible", false));
      await flush();
      expect(toasts()).toEqual([]);
      focused = false;
      act(() => host.emit("kalvo-window-visible", false));
      pending = [approval("a1"), approval("a2")];
      await reload();
      expect(toasts()).toEqual([
        {
          title: "Rita pede aprovação",
          body: "Pedido a2",
          botId: "b1",
          meta: { kind: "approval", approvalId: "a2", seed: "b1", color: "#1fc4ae" },
        },
      ]);
      await reload();
      expect(toasts()).toHaveLength(1);
    });

    it("one seen while the window is focused is known: hiding later raises nothing", async () => {
      mount();
      await flush();
      pending = [approval("a1")];
      await reload();
      expect(toasts()).toEqual([]);
      focused = false;
      act(() => host.emit("kalvo-window-visible", false));
      await reload();
      expect(toasts()).toEqual([]);
    });

    it.each<[string, number, () => void]>([
      ["window shown but unfocused", 1, () => (focused = false)],
      ["notifications off", 0, () => ((focused = false), writeNotifyPrefs({ enabled: false, dndUntil: null }))],
      [
        "do not disturb for an hour",
        0,
        () => ((focused = false), writeNotifyPrefs({ enabled: true, dndUntil: Date.now() + 3_600_000 })),
      ],
      [
        "do not disturb that has ended",
        1,
        () => ((focused = false), writeNotifyPrefs({ enabled: true, dndUntil: Date.now() - 1 })),
      ],
      ["focused", 0, () => (focused = true)],
    ])("%s → %i toast(s)", async (_name, count, arrange) => {
      mount();
      await flush();
      arrange();
      pending = [approval("a1", { requested_by: "zz", requested_by_name: null })];
      await reload();
      expect(toasts()).toHaveLength(count);
      if (count) expect(toasts()[0]).toMatchObject({ title: "Um Zel pede aprovação", meta: { seed: "zz" } });
      if (count) expect(toasts()[0]!.meta).not.toHaveProperty("color");
    });
  });

  describe("reply toasts", () => {
    it("the first render is the baseline; a rise between renders toasts once, while unfocused", async () => {
      focused = false;
      const sync = mount({ unread: { b1: 1 } });
      await flush();
      expect(toasts()).toEqual([]);
      // two replies arrived between these renders
      sync.rerender({ unread: { b1: 3 } });
      expect(toasts()).toEqual([
        { title: "Rita respondeu", body: "Já está.", botId: "b1", meta: { kind: "message", seed: "b1", color: "#1fc4ae" } },
      ]);
      sync.rerender({ unread: { b1: 3 } });
      sync.rerender({ unread: {} });
      expect(toasts()).toHaveLength(1);
      focused = true;
      sync.rerender({ unread: { b2: 1 } });
      expect(toasts()).toHaveLength(1);
    });
  });

  describe("tray actions", () => {
    it.each<[string, string, (p: DesktopSyncProps) => unknown]>([
      ["bot", "b2", (p) => expect(p.onOpenBot).toHaveBeenCalledWith("b2")],
      ["approval-open", "a1", (p) => expect(p.onOpenOperations).toHaveBeenCalledOnce()],
      ["team", "", (p) => expect(p.onOpenOperations).toHaveBeenCalledOnce()],
      ["settings", "", (p) => expect(p.onOpenSettings).toHaveBeenCalledOnce()],
    ])("%s opens what it names, through the latest callbacks", async (action, id, check) => {
      const sync = mount();
      const first = { ...sync.props };
      sync.rerender({ onOpenBot: vi.fn(), onOpenOperations: vi.fn(), onOpenSettings: vi.fn() });
      await flush();
      act(() => host.emit("kalvo-tray-action", { action, id }));
      check(sync.props);
      for (const cb of [first.onOpenBot, first.onOpenOperations, first.onOpenSettings]) expect(cb).not.toHaveBeenCalled();
    });

    it.each(["approve", "reject"])("%s decides with the service and the approval leaves the tray at once", async (action) => {
      pending = [approval("a1"), approval("a2")];
      const osOp = vi.spyOn(api, "osOp").mockResolvedValue({ ok: true });
      mount();
      await flush();
      act(() => host.emit("kalvo-tray-action", { action, id: "a1" }));
      await flush();
      expect(osOp).toHaveBeenCalledWith("decide_approval", { id: "a1", decision: action });
      expect(lastState().approvals!.map((a) => a.id)).toEqual(["a2"]);
    });

    it.each<[string, unknown, string]>([
      ["the service's message", new ApiError(409, "Este pedido já foi decidido."), "Este pedido já foi decidido."],
      ["a generic text", new TypeError("Failed to fetch"), "Abre a app e tenta de novo."],
    ])("a refused decision keeps the approval and toasts %s", async (_name, error, body) => {
      pending = [approval("a1")];
      vi.spyOn(api, "osOp").mockRejectedValue(error);
      mount();
      await flush();
      act(() => host.emit("kalvo-tray-action", { action: "approve", id: "a1" }));
      await flush();
      expect(toasts()).toEqual([{ title: "Não foi possível decidir", body, botId: null, meta: null }]);
      expect(lastState().approvals!.map((a) => a.id)).toEqual(["a1"]);
    });

    it("ignores unknown actions and malformed payloads", async () => {
      const sync = mount();
      await flush();
      act(() => {
        host.emit("kalvo-tray-action", { action: "quit", id: "" });
        host.emit("kalvo-tray-action", null);
        host.emit("kalvo-tray-action", { action: "bot" });
      });
      expect(sync.props.onOpenBot).not.toHaveBeenCalled();
    });
  });

  describe("approvals poll", () => {
    it("loads at once, every 30 s only while shown, when shown again, on kalvo:os and when attention changes", async () => {
      vi.useFakeTimers();
      const sync = mount();
      const loads = () => vi.mocked(api.osPending).mock.calls.length;
      await act(async () => {});
      expect(loads()).toBe(1);
      await act(() => vi.advanceTimersByTimeAsync(30_000));
      expect(loads()).toBe(2);
      act(() => host.emit("kalvo-window-visible", false));
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      expect(loads()).toBe(2);
      act(() => host.emit("kalvo-window-visible", true));
      expect(loads()).toBe(3);
      act(() => emit("os", {}));
      expect(loads()).toBe(4);
      sync.rerender({ attention: 1 });
      expect(loads()).toBe(5);
      sync.unmount();
      act(() => emit("os", {}));
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      expect(loads()).toBe(5);
    });

    it("a failed load keeps the list; a late answer after unmount is dropped", async () => {
      pending = [approval("a1")];
      const sync = mount();
      await flush();
      vi.mocked(api.osPending).mockRejectedValueOnce(new ApiError(500, "falhou"));
      await reload();
      expect(lastState().approvals).toHaveLength(1);
      let answer: (v: { approvals: Approval[] }) => void = () => undefined;
      vi.mocked(api.osPending).mockImplementationOnce(() => new Promise((r) => (answer = r)));
      act(() => emit("os"));
      sync.unmount();
      const sent = calls("desktop_state").length;
      await act(async () => answer({ approvals: [] }));
      expect(calls("desktop_state").length).toBe(sent);
    });
  });

  it("marks the page idle while the window is hidden", async () => {
    const sync = mount();
    await flush();
    const root = document.documentElement;
    act(() => host.emit("kalvo-window-visible", false));
    expect(root.hasAttribute("data-idle")).toBe(true);
    act(() => host.emit("kalvo-window-visible", true));
    expect(root.hasAttribute("data-idle")).toBe(false);
    act(() => host.emit("kalvo-window-visible", false));
    sync.unmount();
    expect(root.hasAttribute("data-idle")).toBe(false);
  });

  describe("update banner", () => {
    const announce = async () => {
      mount();
      await flush();
      act(() => host.emit("kalvo-update", { version: "0.2.0", notes: null }));
    };
    const atualizar = () => screen.getByRole("button", { name: "Atualizar" });
    const depois = () => screen.getByRole("button", { name: "Depois" });

    it("offers the update; a refused install shows the shell's text and enables the buttons again", async () => {
      host.answers.set("install_update", { err: "As atualizações automáticas só existem nas versões instaladas." });
      await announce();
      expect(screen.getByRole("status").textContent).toContain("Há uma versão nova do Kalvo (0.2.0)");
      expect(screen.getByText("Instala e a app reinicia.")).toBeTruthy();
      await act(async () => atualizar().click());
      expect(screen.getByText("As atualizações automáticas só existem nas versões instaladas.")).toBeTruthy();
      expect(atualizar().hasAttribute("disabled")).toBe(false);
      expect(depois().hasAttribute("disabled")).toBe(false);
      act(() => depois().click());
      expect(screen.queryByRole("status")).toBeNull();
    });

    it("an accepted install stays on its installing state with both buttons off", async () => {
      let answer: (v: unknown) => void = () => undefined;
      vi.spyOn(host, "invoke").mockImplementation((cmd) =>
        cmd === "install_update" ? new Promise((r) => (answer = r)) : Promise.resolve(null),
      );
      await announce();
      act(() => atualizar().click());
      expect(screen.getByText("A descarregar e a instalar…")).toBeTruthy();
      await act(async () => answer(null));
      expect(screen.getByText("A descarregar e a instalar…")).toBeTruthy();
      expect(atualizar().hasAttribute("disabled")).toBe(true);
      expect(depois().hasAttribute("disabled")).toBe(true);
    });
  });
});

it("in a browser it renders nothing, listens to nothing and calls nothing", async () => {
  delete window.__KALVO__;
  const osPending = vi.spyOn(api, "osPending");
  const { container } = render(
    <DesktopSync
      bots={bots}
      unread={{}}
      attention={0}
      activity={{}}
      onOpenBot={vi.fn()}
      onOpenOperations={vi.fn()}
      onOpenSettings={vi.fn()}
    />,
  );
  await flush();
  expect(container.innerHTML).toBe("");
  expect(osPending).not.toHaveBeenCalled();
});
