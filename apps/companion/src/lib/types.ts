// Records of the service, in the service's own field names.

export type BotColor = "amber" | "mauve" | "dust" | "sage" | "violet" | "rose" | (string & {});

export interface User {
  id: string;
  email: string;
  tenant_id: string;
  role: "owner" | "member";
  name: string;
}

export interface Tenant {
  id: string;
  name: string;
  model_choice: boolean;
  model: string | null;
}

export interface Session {
  token: string;
  user: User;
  tenant: Tenant;
}

export interface Bot {
  id: string;
  name: string;
  color: BotColor;
  status: string;
  role?: string;
  last_message?: string | null;
  last_message_at?: number | null;
  last_role?: string | null;
  background?: string | null;
  // what the agent is doing now ("working", "thinking", …), when it says
  activity?: string | null;
}

export interface BotBackground {
  running: { focus: string }[];
  queued: number;
}

export interface Step {
  id: string;
  name: string;
  status: string;
  input?: unknown;
  output?: unknown;
}

export interface Attachment {
  id: string;
  name: string;
  mime: string;
  size: number;
}

export interface Message {
  id: string;
  bot_id: string;
  role: "user" | "assistant";
  content: string;
  created_at: number;
  steps?: string | null;
  attachments?: string | null;
  reasoning?: string | null;
}

export interface Approval {
  id: string;
  status: string;
  entity_type?: string;
  payload?: string | null;
  reason?: string | null;
  action?: string | null;
  requested_by?: string | null;
  requested_by_name?: string | null;
  created_at: number;
}

export interface ModelInfo {
  id: string;
  name: string;
  company?: string;
  context?: number;
  reasoning?: boolean;
}

export interface TenantUsage {
  budget: { spentDayMicros: number; inFlight: number };
  plan: { limits: { dailyMicros: number | null } };
}

export interface OsAgent {
  id: string;
  name: string;
  color: BotColor;
  status: string;
  activity?: string;
  focus?: string | null;
  focus_at?: number | null;
  background?: string | null;
  live?: {
    steps?: { name: string; done: boolean; isError?: boolean }[];
    startedAt?: number | null;
    running?: boolean | number;
    queue?: unknown[];
  } | null;
}

export type TaskStatus = "queued" | "assigned" | "in-progress" | "review" | "blocked" | "completed" | "canceled";

export interface Task {
  id: string;
  ref?: string | null;
  title: string;
  status: TaskStatus | (string & {});
  due_at?: number | null;
  completed_at?: number | null;
  updated_at?: number | null;
  assigned_to_name?: string | null;
}

export interface Signal {
  id: string;
  type: string;
  severity: "critical" | "high" | "medium" | "low" | (string & {});
  status: string;
  message: string;
  created_at: number;
}

export interface TeamHealth {
  score?: number | null;
  metrics?: { key: string; label: string; value: number }[];
}

export interface Episode {
  summary: string;
  created_at: number;
}

export interface OsOverview {
  agents: OsAgent[];
  tasks: Task[];
  approvals: Approval[];
  signals: Signal[];
  facts: unknown[];
  docs: unknown[];
  notes: unknown[];
  episodes: Episode[];
  health: TeamHealth | null;
}

export interface LiveEvent {
  type: string;
  patch?: unknown;
}

export type RunOutcome = "done" | "idle";

export interface RunStreamHandlers {
  onRun?: (runId: string) => void;
  onUser?: (message: Message) => void;
  onReasoning?: (text: string) => void;
  onDelta?: (text: string) => void;
  onStep?: (step: Step) => void;
  onTurn?: (note: string | undefined) => void;
  onFile?: (attachment: Attachment) => void;
  onStatus?: (status: string) => void;
  onDone?: (result: Message | { error: string }) => void;
}

// What a message carries from the composer, and what the conversation hands the composer the app
// gives it.
export interface ComposerSend {
  content: string;
  attachments: Attachment[];
  model?: string;
  effort?: string;
}

export interface ComposerProps {
  botId: string;
  agentName: string;
  modelChoice: boolean;
  pending: boolean;
  paused: boolean;
  restore: { text: string; attachments: Attachment[]; seq: number } | null;
  onSend: (input: ComposerSend) => void;
  onStop: () => void;
}
