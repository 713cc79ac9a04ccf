// What the tray panel shows, derived from the operations snapshot and the
// usage on every render. No React here: each rule is tested on its own.
import { parseBackground } from "../../lib/jsonText";
import type { Approval, OsAgent, OsOverview, Signal, Task, TenantUsage } from "../../lib/types";
import { formatTokenCount, isOverdue } from "./trayFormat";

export const RELOAD_BUSY_MS = 4000;
export const RELOAD_CALM_MS = 20000;

export type PillTone = "neutral" | "accent" | "ok" | "danger";

const CLOSED = new Set(["completed", "canceled"]);
const OPEN_SIGNAL = new Set(["open", "escalated", "acknowledged"]);
const SEVERITY_RANK: Record<string, number> = { critical: 0, high: 1, medium: 2, low: 3 };

// ---- agents

export const isWorking = (a: OsAgent): boolean => Boolean(a.activity) || Boolean(a.live?.running) || parseBackground(a) !== null;

// Busy drives the fast reload; a live run alone does not count.
export const isBusy = (agents: OsAgent[]): boolean => agents.some((a) => Boolean(a.activity) || parseBackground(a) !== null);

// Seconds; a start above 10^12 is in milliseconds.
export function agentStartTime(a: OsAgent): number | null {
  if (a.focus_at) return a.focus_at;
  const started = a.live?.startedAt;
  if (typeof started !== "number" || !Number.isFinite(started) || started <= 0) return null;
  return Math.floor(started > 1e12 ? started / 1000 : started);
}

export function agentFocusLine(a: OsAgent): string {
  if (a.focus) return a.focus;
  const steps = a.live?.steps ?? [];
  const current = [...steps].reverse().find((s) => !s.done) ?? steps[steps.length - 1];
  if (current?.name) return current.name.replace(/_/g, " ");
  const background = parseBackground(a);
  if (background?.running[0]?.focus) return background.running[0].focus;
  return a.activity === "thinking" ? "a pensar" : "a trabalhar";
}

export interface Pill {
  text: string;
  tone: PillTone;
}

export function agentPills(a: OsAgent): Pill[] {
  const pills: Pill[] = [];
  const steps = a.live?.steps ?? [];
  if (steps.length > 0) pills.push({ text: `${steps.length} ${steps.length === 1 ? "passo" : "passos"}`, tone: "neutral" });
  const failed = steps.filter((s) => s.isError).length;
  if (failed > 0) pills.push({ text: `${failed} com erro`, tone: "danger" });
  const background = parseBackground(a);
  if (background) pills.push({ text: `${background.running.length + background.queued} em paralelo`, tone: "neutral" });
  const queue = Array.isArray(a.live?.queue) ? a.live.queue.length : 0;
  if (queue > 0) pills.push({ text: `${queue} na fila`, tone: "neutral" });
  return pills;
}

// ---- tasks

export interface TaskCounts {
  inProgress: number;
  waiting: number;
  blocked: number;
  late: number;
  doneToday: number;
}

export const isLate = (t: Task, now: number): boolean => t.due_at != null && isOverdue(t.due_at, now) && !CLOSED.has(t.status);

export function taskCounts(tasks: Task[], now: number, midnight: number): TaskCounts {
  const count = (test: (t: Task) => boolean) => tasks.filter(test).length;
  return {
    inProgress: count((t) => t.status === "in-progress" || t.status === "review"),
    waiting: count((t) => t.status === "queued" || t.status === "assigned"),
    blocked: count((t) => t.status === "blocked"),
    late: count((t) => isLate(t, now)),
    doneToday: count((t) => t.status === "completed" && t.completed_at != null && t.completed_at >= midnight),
  };
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function taskCountPills(c: TaskCounts): Pill[] {
  const pills: Pill[] = [
    { text: `${c.inProgress} em curso`, tone: c.inProgress > 0 ? "accent" : "neutral" },
    { text: `${c.waiting} na fila`, tone: "neutral" },
  ];
  if (c.blocked > 0) pills.push({ text: plural(c.blocked, "bloqueada", "bloqueadas"), tone: "danger" });
  if (c.late > 0) pills.push({ text: plural(c.late, "atrasada", "atrasadas"), tone: "danger" });
  pills.push({ text: `${c.doneToday} concluídas hoje`, tone: c.doneToday > 0 ? "ok" : "neutral" });
  return pills;
}

export const OPEN_TASKS_SHOWN = 3;

// Blocked first, then late, then in progress, then most recently updated.
export function openTasks(tasks: Task[], now: number): Task[] {
  const key = (t: Task) => [t.status === "blocked" ? 0 : 1, isLate(t, now) ? 0 : 1, t.status === "in-progress" ? 0 : 1];
  return tasks
    .filter((t) => !CLOSED.has(t.status))
    .map((t) => ({ t, k: key(t) }))
    .sort((a, b) => a.k[0]! - b.k[0]! || a.k[1]! - b.k[1]! || a.k[2]! - b.k[2]! || (b.t.updated_at ?? 0) - (a.t.updated_at ?? 0))
    .map(({ t }) => t)
    .slice(0, OPEN_TASKS_SHOWN);
}

export function taskTone(t: Task, now: number): PillTone {
  const late = t.due_at != null && t.status !== "completed" && isOverdue(t.due_at, now);
  if (late || t.status === "blocked") return "danger";
  if (t.status === "in-progress" || t.status === "review") return "accent";
  return "neutral";
}

// ---- approvals and signals

export const pendingApprovals = (approvals: Approval[], decided: ReadonlySet<string>): Approval[] =>
  approvals.filter((a) => a.status === "pending" && !decided.has(a.id));

export function openSignals(signals: Signal[]): Signal[] {
  const rank = (s: Signal) => SEVERITY_RANK[s.severity] ?? 4;
  return signals.filter((s) => OPEN_SIGNAL.has(s.status)).sort((a, b) => rank(a) - rank(b) || b.created_at - a.created_at);
}

export const signalTone = (s: Signal): PillTone => (s.severity === "critical" || s.severity === "high" ? "danger" : "accent");

// ---- header

export interface TraySummaryInput {
  overview: OsOverview | null;
  failed: boolean;
  working: number;
  pending: number;
}

export function traySummary({ overview, failed, working, pending }: TraySummaryInput): string {
  if (!overview) return failed ? "Sem ligação" : "A carregar…";
  const parts: string[] = [];
  if (working > 0) parts.push(`${working} a trabalhar`);
  if (pending > 0) parts.push(`${pending} à tua espera`);
  return parts.length > 0 ? parts.join(" · ") : "Tudo calmo";
}

export type DotTone = "danger" | "calm" | "accent";

export function statusDot(pending: number, blocked: number, calm: boolean): DotTone {
  if (pending > 0 || blocked > 0) return "danger";
  return calm ? "calm" : "accent";
}

// ---- health and usage

export const healthTone = (score: number): PillTone => (score >= 85 ? "ok" : score >= 70 ? "accent" : "danger");

export const healthProblems = (overview: OsOverview | null) => (overview?.health?.metrics ?? []).filter((m) => m.value > 0);

export interface UsageLine {
  text: string;
  // percentage of the daily limit, 0 to 100; null without a limit
  percent: number | null;
  tone: PillTone;
  inFlight: string | null;
}

export function usageLine(usage: TenantUsage | null): UsageLine | null {
  const spent = usage?.budget?.spentDayMicros;
  if (typeof spent !== "number") return null;
  const limit = usage?.plan?.limits?.dailyMicros;
  const hasLimit = typeof limit === "number" && limit > 0;
  const text = `${formatTokenCount(spent)} tokens${hasLimit ? ` de ${formatTokenCount(limit)}` : " · sem limite"}`;
  const percent = hasLimit ? Math.min(100, Math.round((spent / limit) * 100)) : null;
  const running = usage?.budget?.inFlight ?? 0;
  return {
    text,
    percent,
    tone: percent !== null && percent > 85 ? "danger" : "accent",
    inFlight: running > 0 ? `${running} ${running === 1 ? "pedido" : "pedidos"} ao modelo agora` : null,
  };
}

export const localMidnight = (nowMs = Date.now()): number => {
  const d = new Date(nowMs);
  d.setHours(0, 0, 0, 0);
  return Math.floor(d.getTime() / 1000);
};
