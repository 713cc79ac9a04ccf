import { describe, expect, it } from "vitest";
import {
  agentFocusLine,
  agentPills,
  agentStartTime,
  healthTone,
  isBusy,
  isWorking,
  openSignals,
  openTasks,
  pendingApprovals,
  statusDot,
  taskCountPills,
  taskCounts,
  taskTone,
  traySummary,
  usageLine,
} from "../src/desktop/tray/trayModel";
import type { Approval, OsAgent, OsOverview, Signal, Task, TenantUsage } from "../src/lib/types";

const NOW = 1_700_000_000;
const MIDNIGHT = NOW - 10 * 3600;
const bg = (running: string[], queued = 0) => JSON.stringify({ running: running.map((focus) => ({ focus })), queued });
const agent = (id: string, extra: Partial<OsAgent> = {}): OsAgent => ({
  id,
  name: id,
  color: "sage",
  status: "active",
  ...extra,
});

describe("the panel's agents", () => {
  const thinking = agent("thinking", { activity: "thinking" });
  const liveOnly = agent("live", { live: { running: true, steps: [] } });
  const background = agent("bg", { background: bg([], 2) });
  const idle = agent("idle", { background: bg([], 0), live: { running: false } });
  const badJson = agent("bad", { background: "{não" });

  it("working: an activity, a live run or background work; busy ignores a live run alone", () => {
    const all = [thinking, liveOnly, background, idle, badJson];
    expect(all.filter(isWorking).map((a) => a.id)).toEqual(["thinking", "live", "bg"]);
    expect(isBusy(all)).toBe(true);
    expect(isBusy([liveOnly, idle])).toBe(false);
    expect(isBusy([background])).toBe(true);
  });

  it("the same start in milliseconds or seconds gives the same start; focus_at first", () => {
    expect(agentStartTime(agent("s", { live: { startedAt: NOW - 95 } }))).toBe(NOW - 95);
    expect(agentStartTime(agent("ms", { live: { startedAt: (NOW - 95) * 1000 + 999 } }))).toBe(NOW - 95);
    expect(agentStartTime(agent("f", { focus_at: NOW - 10, live: { startedAt: NOW - 95 } }))).toBe(NOW - 10);
    expect(agentStartTime(agent("none", { live: { startedAt: null } }))).toBeNull();
  });

  const steps = (...list: [string, boolean, boolean?][]) => list.map(([name, done, isError]) => ({ name, done, isError }));
  it.each([
    ["its focus", agent("a", { focus: "Rever o plano", live: { steps: steps(["ler_logs", false]) } }), "Rever o plano"],
    [
      "the last step not done",
      agent("a", { live: { steps: steps(["ler_logs", false], ["editar_ficheiro", true]) } }),
      "ler logs",
    ],
    [
      "else the last step",
      agent("a", { live: { steps: steps(["ler_logs", true], ["escrever_resumo", true]) } }),
      "escrever resumo",
    ],
    ["else its first background task", agent("a", { background: bg(["Testes do checkout", "Outro"]) }), "Testes do checkout"],
    ["else a pensar", agent("a", { activity: "thinking" }), "a pensar"],
    ["else a trabalhar", agent("a", { activity: "working" }), "a trabalhar"],
  ])("focus line: %s", (_name, a, line) => expect(agentFocusLine(a)).toBe(line));

  it("pills: steps, failures, parallel work and the queue", () => {
    const busy = agent("a", {
      background: bg(["x", "y"], 1),
      live: { steps: steps(["a", true], ["b", true, true], ["c", false]), queue: [{ id: "q" }] },
    });
    expect(agentPills(busy)).toEqual([
      { text: "3 passos", tone: "neutral" },
      { text: "1 com erro", tone: "danger" },
      { text: "3 em paralelo", tone: "neutral" },
      { text: "1 na fila", tone: "neutral" },
    ]);
    expect(agentPills(agent("b", { live: { steps: steps(["a", true]), queue: [] } }))).toEqual([
      { text: "1 passo", tone: "neutral" },
    ]);
  });
});

const task = (id: string, status: string, extra: Partial<Task> = {}): Task => ({
  id,
  title: id,
  status,
  updated_at: NOW - 100,
  ...extra,
});

describe("the panel's tasks", () => {
  const tasks = [
    task("queued", "queued", { updated_at: NOW - 5 }),
    task("assigned", "assigned"),
    task("progress-late", "in-progress", { due_at: NOW - 90 }),
    task("review", "review", { updated_at: NOW - 1 }),
    task("progress", "in-progress", { due_at: NOW + 30, updated_at: NOW - 500 }),
    task("blocked", "blocked", { updated_at: NOW - 9000 }),
    task("done-today", "completed", { completed_at: MIDNIGHT, due_at: NOW - 500 }),
    task("done-before", "completed", { completed_at: MIDNIGHT - 1 }),
    task("canceled-late", "canceled", { due_at: NOW - 100 }),
  ];

  it("counts: in progress with review, waiting, blocked, late (closed never), done since midnight", () => {
    const counts = taskCounts(tasks, NOW, MIDNIGHT);
    expect(counts).toEqual({ inProgress: 3, waiting: 2, blocked: 1, late: 1, doneToday: 1 });
    expect(taskCountPills(counts)).toEqual([
      { text: "3 em curso", tone: "accent" },
      { text: "2 na fila", tone: "neutral" },
      { text: "1 bloqueada", tone: "danger" },
      { text: "1 atrasada", tone: "danger" },
      { text: "1 concluídas hoje", tone: "ok" },
    ]);
    expect(taskCountPills({ inProgress: 0, waiting: 0, blocked: 2, late: 0, doneToday: 0 })).toEqual([
      { text: "0 em curso", tone: "neutral" },
      { text: "0 na fila", tone: "neutral" },
      { text: "2 bloqueadas", tone: "danger" },
      { text: "0 concluídas hoje", tone: "neutral" },
    ]);
  });

  it("open tasks: blocked, then late, then in progress, then newest update; three", () => {
    expect(openTasks(tasks, NOW).map((t) => t.id)).toEqual(["blocked", "progress-late", "progress"]);
    expect(
      openTasks(
        tasks.filter((t) => !["blocked", "progress-late", "progress"].includes(t.id)),
        NOW,
      ).map((t) => t.id),
    ).toEqual(["review", "queued", "assigned"]);
  });

  it.each([
    ["late by its due time", task("t", "assigned", { due_at: NOW - 90 }), "danger"],
    ["blocked", task("t", "blocked"), "danger"],
    ["in progress", task("t", "in-progress", { due_at: NOW + 30 }), "accent"],
    ["in review", task("t", "review"), "accent"],
    ["waiting", task("t", "queued"), "neutral"],
  ])("task pill: %s", (_name, t, tone) => expect(taskTone(t, NOW)).toBe(tone));
});

describe("the panel's approvals, signals and header", () => {
  const ap = (id: string, status = "pending"): Approval => ({ id, status, created_at: NOW });
  it("pending approvals leave out the decided ones and keep their order", () => {
    expect(pendingApprovals([ap("a"), ap("b", "approved"), ap("c"), ap("d")], new Set(["c"])).map((a) => a.id)).toEqual([
      "a",
      "d",
    ]);
  });

  it("open signals by severity, then newest first", () => {
    const sg = (id: string, severity: string, status: string, created_at: number): Signal => ({
      id,
      type: "stale",
      severity,
      status,
      message: id,
      created_at,
    });
    const list = [
      sg("low-old", "low", "open", 1),
      sg("medium", "medium", "acknowledged", 5),
      sg("low-new", "low", "open", 9),
      sg("critical", "critical", "escalated", 2),
      sg("resolved", "critical", "resolved", 99),
      sg("high", "high", "open", 3),
    ];
    expect(openSignals(list).map((s) => s.id)).toEqual(["critical", "high", "medium", "low-new", "low-old"]);
  });

  it.each([
    [{ overview: null, failed: false, working: 0, pending: 0 }, "A carregar…"],
    [{ overview: null, failed: true, working: 3, pending: 0 }, "Sem ligação"],
    [{ overview: {} as OsOverview, failed: true, working: 0, pending: 0 }, "Tudo calmo"],
    [{ overview: {} as OsOverview, failed: false, working: 2, pending: 0 }, "2 a trabalhar"],
    [{ overview: {} as OsOverview, failed: false, working: 0, pending: 1 }, "1 à tua espera"],
    [{ overview: {} as OsOverview, failed: false, working: 2, pending: 4 }, "2 a trabalhar · 4 à tua espera"],
  ])("summary %j → %s", (input, text) => expect(traySummary(input)).toBe(text));

  it("status dot and health pill tones", () => {
    expect([statusDot(1, 0, false), statusDot(0, 1, true), statusDot(0, 0, true), statusDot(0, 0, false)]).toEqual([
      "danger",
      "danger",
      "calm",
      "accent",
    ]);
    expect([100, 85, 84, 70, 69, 0].map(healthTone)).toEqual(["ok", "ok", "accent", "accent", "danger", "danger"]);
  });
});

describe("the day's usage", () => {
  const usage = (spent: number, limit: number | null, inFlight = 0): TenantUsage => ({
    budget: { spentDayMicros: spent, inFlight },
    plan: { limits: { dailyMicros: limit } },
  });
  it.each([
    [
      "under the limit",
      usage(1_284_000, 2_000_000),
      { text: "1,3 M tokens de 2,0 M", percent: 64, tone: "accent", inFlight: null },
    ],
    [
      "at 90 % in the danger colour",
      usage(1_800_000, 2_000_000, 1),
      { text: "1,8 M tokens de 2,0 M", percent: 90, tone: "danger", inFlight: "1 pedido ao modelo agora" },
    ],
    [
      "over the limit stops at 100",
      usage(3_000_000, 2_000_000, 3),
      { text: "3,0 M tokens de 2,0 M", percent: 100, tone: "danger", inFlight: "3 pedidos ao modelo agora" },
    ],
    [
      "no limit: no bar",
      usage(12_345, null),
      { text: "12 mil tokens · sem limite", percent: null, tone: "accent", inFlight: null },
    ],
    [
      "a limit of 0 is none",
      usage(1234, 0),
      { text: "1,2 mil tokens · sem limite", percent: null, tone: "accent", inFlight: null },
    ],
  ])("%s", (_name, u, line) => expect(usageLine(u)).toEqual(line));

  it("no usage, no line", () => {
    expect(usageLine(null)).toBeNull();
  });
});
