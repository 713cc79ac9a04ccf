// The operations snapshot read tolerantly and cut into what the operations
// centre shows: a missing list is an empty one, a malformed entry is skipped.
import { parseBackground } from "../lib/jsonText";
import { isRecord } from "../lib/isRecord";
import type { Approval, OsAgent } from "../lib/types";

export interface Task {
  id: string;
  ref?: string | null;
  title: string;
  status: string;
  due_at?: number | null;
  assigned_to_name?: string | null;
}

export interface Signal {
  id: string;
  type: string;
  severity: string;
  status: string;
  message: string;
  created_at?: number;
}

export interface HealthMetric {
  key: string;
  label: string;
  value: number | string;
}

export interface WorkingAgent {
  agent: OsAgent;
  focus: string | null;
  steps: { name: string; done: boolean; isError: boolean }[];
}

export interface OverviewView {
  working: WorkingAgent[];
  tasks: Task[];
  approvals: Approval[];
  signals: Signal[];
  health: { score: number | null; metrics: HealthMetric[] };
}

export const severityLabels: Record<string, string> = { critical: "Crítico", high: "Alto", medium: "Médio", low: "Baixo" };

const CLOSED_TASKS = new Set(["completed", "canceled"]);
const OPEN_SIGNALS = new Set(["open", "acknowledged", "escalated"]);
const BUSY = new Set(["working", "thinking"]);

const withId = <T>(value: unknown): T[] =>
  (Array.isArray(value) ? value : []).filter((v) => isRecord(v) && typeof v.id === "string") as T[];
const text = (value: unknown): string => (typeof value === "string" ? value : "");

function working(agent: OsAgent): WorkingAgent | null {
  const steps = (Array.isArray(agent.live?.steps) ? agent.live.steps : [])
    .filter(isRecord)
    .map((s) => ({ name: text(s.name), done: s.done === true, isError: s.isError === true }));
  const background = parseBackground(agent);
  const busy = BUSY.has(text(agent.activity)) || steps.length > 0 || (background?.running.length ?? 0) > 0;
  if (!busy || agent.status === "paused") return null;
  return { agent, focus: agent.focus || background?.running[0]?.focus || null, steps };
}

export function overviewView(overview: unknown): OverviewView {
  const o = isRecord(overview) ? overview : {};
  const health = isRecord(o.health) ? o.health : {};
  return {
    working: withId<OsAgent>(o.agents)
      .map(working)
      .filter((w): w is WorkingAgent => w !== null),
    tasks: withId<Task>(o.tasks).filter((t) => !CLOSED_TASKS.has(t.status)),
    approvals: withId<Approval>(o.approvals).filter((a) => a.status === "pending"),
    signals: withId<Signal>(o.signals).filter((s) => OPEN_SIGNALS.has(s.status)),
    health: {
      score: typeof health.score === "number" && Number.isFinite(health.score) ? health.score : null,
      metrics: (Array.isArray(health.metrics) ? health.metrics : []).filter(
        (m): m is HealthMetric => isRecord(m) && typeof m.key === "string",
      ),
    },
  };
}

export const isLate = (task: Task, nowSeconds: number) => typeof task.due_at === "number" && task.due_at < nowSeconds;
