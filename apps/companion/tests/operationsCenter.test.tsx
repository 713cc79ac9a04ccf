import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { api } from "../src/lib/api";
import { ApiError } from "../src/lib/apiError";
import { emit } from "../src/lib/bus";
import type { OsOverview } from "../src/lib/types";
import { OperationsCenter } from "../src/operations/OperationsCenter";
import { overviewView } from "../src/operations/overview";
import { approval } from "./approvalFixture";

afterEach(cleanup);

const now = Math.floor(Date.now() / 1000);
const overview = {
  agents: [
    {
      id: "b1",
      name: "Rita",
      color: "sage",
      status: "active",
      activity: "working",
      focus: "Comparar preços",
      live: {
        steps: [
          { name: "Ler tabela", done: true },
          { name: "Somar", done: false, isError: true },
        ],
      },
    },
    {
      id: "b2",
      name: "Tomás",
      color: "dust",
      status: "active",
      background: JSON.stringify({ running: [{ focus: "Rever o MB WAY" }] }),
    },
    { id: "b3", name: "Inês", color: "mauve", status: "active", activity: "idle" },
    { id: "b4", name: "Marta", color: "rose", status: "paused", activity: "working" },
  ],
  tasks: [
    { id: "t1", ref: "KAL-12", title: "Corrigir o MB WAY", status: "in-progress", due_at: now - 60, assigned_to_name: "Tomás" },
    { id: "t2", ref: "KAL-18", title: "Política de devoluções", status: "queued" },
    { id: "t3", ref: "KAL-17", title: "Newsletter", status: "completed" },
  ],
  approvals: [
    approval("a1"),
    {
      id: "q1",
      status: "pending",
      entity_type: "question",
      payload: '{"question":"Que conta uso?"}',
      requested_by: "b2",
      requested_by_name: "Tomás",
      created_at: 1,
    },
    { id: "a9", status: "approved", reason: "Já decidido", created_at: 1 },
  ],
  signals: [
    { id: "s1", type: "sla-breach", severity: "critical", status: "escalated", message: "KAL-12 passou o prazo." },
    { id: "s2", type: "memory-alert", severity: "low", status: "resolved", message: "Resolvido." },
  ],
  health: { score: 72, metrics: [{ key: "late_tasks", label: "Tarefas atrasadas", value: 1 }] },
};

describe("the operations snapshot", () => {
  it("keeps agents at work, open tasks, pending approvals and open signals", () => {
    const view = overviewView(overview);
    expect(view.working.map((w) => [w.agent.id, w.focus, w.steps.length])).toEqual([
      ["b1", "Comparar preços", 2],
      ["b2", "Rever o MB WAY", 0],
    ]);
    expect(view.tasks.map((t) => t.id)).toEqual(["t1", "t2"]);
    expect(view.approvals.map((a) => a.id)).toEqual(["a1", "q1"]);
    expect(view.signals.map((s) => s.id)).toEqual(["s1"]);
    expect(view.health.score).toBe(72);
  });

  it.each([null, {}, { agents: null, tasks: "x", approvals: [null, 3], health: { metrics: [null] } }])(
    "reads %j as empty",
    (input) => {
      expect(overviewView(input)).toEqual({
        working: [],
        tasks: [],
        approvals: [],
        signals: [],
        health: { score: null, metrics: [] },
      });
    },
  );
});

describe("OperationsCenter", () => {
  beforeEach(() => {
    vi.spyOn(api, "osOverview").mockResolvedValue(overview as unknown as OsOverview);
  });

  async function show() {
    const props = { onClose: vi.fn(), onOpenBot: vi.fn() };
    render(<OperationsCenter {...props} />);
    await act(async () => {});
    return props;
  }
  const waiting = () => within(screen.getByText("À tua espera").closest("section")!);

  it("shows the team's work, tasks with their labels, signals and health", async () => {
    const props = await show();
    const text = document.querySelector("[role=dialog]")!.textContent!;
    for (const part of [
      "Comparar preços",
      "✓ Ler tabela",
      "✕ Somar",
      "Rever o MB WAY",
      "KAL-12",
      "Em curso",
      "Atrasada",
      "Na fila",
      "Crítico · Prazo ultrapassado",
      "72",
      "Tarefas atrasadas",
    ])
      expect(text).toContain(part);
    for (const gone of ["Newsletter", "Resolvido.", "Marta", "Já decidido"]) expect(text).not.toContain(gone);
    act(() => screen.getByText("Comparar preços").closest("button")!.click());
    expect(props.onOpenBot).toHaveBeenCalledWith("b1");
    act(() => waiting().getByText("Responder").click());
    expect(props.onOpenBot).toHaveBeenLastCalledWith("b2");
  });

  it("an approval leaves at once when decided and stays gone on success", async () => {
    const osOp = vi.spyOn(api, "osOp").mockResolvedValue({ ok: true });
    await show();
    act(() => waiting().getByText("Aprovar").click());
    expect(waiting().queryByText("Enviar a newsletter")).toBeNull();
    expect(osOp).toHaveBeenCalledWith("decide_approval", { id: "a1", decision: "approve" });
    await act(async () => emit("os"));
    expect(waiting().queryByText("Enviar a newsletter")).toBeNull();
  });

  it("a refused decision brings the approval back with the reason", async () => {
    let refuse: (e: unknown) => void = () => undefined;
    vi.spyOn(api, "osOp").mockImplementation(() => new Promise((_, reject) => (refuse = reject)));
    await show();
    act(() => waiting().getByText("Recusar").click());
    expect(waiting().queryByText("Enviar a newsletter")).toBeNull();
    await act(async () => refuse(new ApiError(409, "Este pedido já foi decidido.")));
    expect(waiting().getByText("Enviar a newsletter")).toBeTruthy();
    expect(screen.getByRole("alert").textContent).toBe("Não foi possível decidir: Este pedido já foi decidido.");
  });

  it("reloads on operations changes and keeps what it had when a load fails", async () => {
    await show();
    vi.mocked(api.osOverview).mockRejectedValueOnce(new ApiError(500, "O serviço falhou."));
    await act(async () => emit("os"));
    expect(screen.getByRole("alert").textContent).toBe("O serviço falhou.");
    expect(screen.getByText("Comparar preços")).toBeTruthy();
    expect(api.osOverview).toHaveBeenCalledTimes(2);
  });

  it.each<[string, () => void]>([
    ["Escape", () => fireEvent.keyDown(document, { key: "Escape" })],
    ["the close button", () => screen.getByRole("button", { name: "Fechar" }).click()],
  ])("%s closes it", async (_name, close) => {
    const props = await show();
    close();
    expect(props.onClose).toHaveBeenCalledOnce();
  });

  it("an overview with missing lists renders", async () => {
    vi.mocked(api.osOverview).mockResolvedValue({} as OsOverview);
    await show();
    expect(screen.getByText("Nada à tua espera.")).toBeTruthy();
    expect(screen.getByText("Não há tarefas abertas.")).toBeTruthy();
  });
});
