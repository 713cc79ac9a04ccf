import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it, vi } from "vitest";
import { avatarFace, BotAvatar } from "../src/identity/BotAvatar";
import { agentShapeNames } from "../src/identity/AgentShape";
import { ThinkingOrb } from "../src/identity/ThinkingOrb";
import { agentColorHex } from "../src/lib/agentColor";
import type { Notice } from "../src/lib/notices";
import { ToastCard, toastButtons } from "../src/ui/ToastCard";

function render(node: React.ReactNode): HTMLElement {
  const host = document.createElement("div");
  document.body.append(host);
  act(() => createRoot(host).render(node));
  return host;
}

describe("identity", () => {
  it.each([
    ["paused", "working", "asleep"],
    ["paused", "idle", "asleep"],
    ["active", "working", "working"],
    ["active", "thinking", "thinking"],
    [undefined, "idle", "idle"],
  ] as const)("status %s asked %s → %s", (status, state, expected) => {
    expect(avatarFace(status, state)).toBe(expected);
  });

  it.each([
    ["searching", "A procurar"],
    ["weaving", "A pensar"],
    ["breathing", "À espera"],
    ["working", "A trabalhar"],
    ["idle", "Disponível"],
  ] as const)("the orb %s is named “%s” for screen readers", (state, name) => {
    const host = render(<ThinkingOrb state={state} />);
    expect(host.querySelector('[role="img"]')!.getAttribute("aria-label")).toBe(name);
  });

  it("a paused agent sleeps whatever state is asked", () => {
    const host = render(<BotAvatar bot={{ id: "b1", name: "Marta", color: "rose", status: "paused" }} state="working" />);
    const avatar = host.querySelector('[role="img"]')!;
    expect(avatar.getAttribute("aria-label")).toBe("Marta");
    expect(avatar.getAttribute("data-state")).toBe("asleep");
  });

  it.each([
    ["amber", "#7a6cff"],
    ["mauve", "#4f8dff"],
    ["dust", "#22b8e8"],
    ["sage", "#1fc4ae"],
    ["violet", "#b197fc"],
    ["rose", "#b197fc"],
    ["unknown", "#7a6cff"],
    [null, "#7a6cff"],
  ])("agent colour %s → %s", (key, hex) => {
    expect(agentColorHex(key)).toBe(hex);
  });

  it("names the six shapes in order", () => {
    expect(agentShapeNames).toEqual(["cristal", "gota", "hexa", "pedra", "escudo", "nuvem"]);
  });
});

describe("ToastCard", () => {
  const base: Notice = { id: "n1", title: "Rita respondeu", body: "Olá" };
  it.each([
    ["approval with id", { kind: "approval", approvalId: "a1", botId: "b1" }, ["Ver", "Recusar", "Aprovar"]],
    ["question with id", { kind: "question", approvalId: "a1", botId: "b1" }, ["Responder"]],
    ["approval without id, with agent", { kind: "approval", botId: "b1" }, ["Abrir"]],
    ["message with agent", { kind: "message", botId: "b1" }, ["Abrir"]],
    ["nothing to open", { kind: "message" }, []],
  ])("%s", (_name, extra, labels) => {
    expect(toastButtons({ ...base, ...extra }).map((b) => b.label)).toEqual(labels);
  });

  it("acts, dismisses and holds", () => {
    const onAction = vi.fn();
    const onDismiss = vi.fn();
    const onHold = vi.fn();
    const host = render(
      <ToastCard
        toast={{ ...base, kind: "approval", approvalId: "a1" }}
        onAction={onAction}
        onDismiss={onDismiss}
        onHold={onHold}
      />,
    );
    const button = (name: string) =>
      [...host.querySelectorAll("button")].find((b) => (b.getAttribute("aria-label") ?? b.textContent) === name)!;
    act(() => button("Aprovar").click());
    act(() => button("Fechar").click());
    const card = host.firstElementChild!;
    act(() => {
      card.dispatchEvent(new MouseEvent("pointerover", { bubbles: true }));
    });
    expect(onAction).toHaveBeenCalledWith("approve");
    expect(onDismiss).toHaveBeenCalledOnce();
    expect(button("Fechar").textContent).toBe("×");
    expect(onHold.mock.calls[0]).toEqual([true]);
  });
});
