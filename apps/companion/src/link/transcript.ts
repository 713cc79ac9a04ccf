// The transcript of the open session and how each ACP session update changes
// it: live for the open view, and while a load rebuilds the history apart.
import { isRecord } from "../lib/storage";
import { asText, contentText, parseToolContent, toolCommand, toolStatus, type FileChange, type ToolStatus } from "./toolContent";

export interface TextItem {
  kind: "user" | "agent" | "thought" | "notice";
  id: string;
  text: string;
}

export interface ToolItem {
  kind: "tool";
  id: string;
  title: string;
  toolKind: string;
  status: ToolStatus;
  output: string;
  diffs: FileChange[];
  command: string | null;
}

export interface PlanEntry {
  content: string;
  status: string;
}

export interface PlanItem {
  kind: "plan";
  id: string;
  entries: PlanEntry[];
}

export type LinkItem = TextItem | ToolItem | PlanItem;

export interface Choice {
  id: string;
  name: string;
}

export interface SlashCommand {
  name: string;
  description: string;
}

export interface LinkSessionView {
  id: string;
  title: string | null;
  cwd: string;
  items: LinkItem[];
  running: boolean;
  models: Choice[];
  modes: Choice[];
  modelId: string | null;
  modeId: string | null;
  commands: SlashCommand[];
}

// What a permission request told about its tool call, for the tool item that
// the agent may report later without a title or kind.
export interface ToolHint {
  title: string;
  toolKind: string;
  command: string | null;
  diffs: FileChange[];
}

export type HintLookup = (toolCallId: string) => ToolHint | undefined;

export type Update = Record<string, unknown>;

const CHUNK_KINDS: Readonly<Record<string, TextItem["kind"]>> = {
  user_message_chunk: "user",
  agent_message_chunk: "agent",
  agent_thought_chunk: "thought",
};

export const HISTORY_KINDS: ReadonlySet<string> = new Set([...Object.keys(CHUNK_KINDS), "tool_call", "tool_call_update", "plan"]);

// One counter for the whole page, so live ids never repeat across sessions.
let itemCounter = 0;
export const nextItemId = (kind: string): string => `${kind}-${++itemCounter}`;

export function newView(id: string, cwd: string, title: string | null): LinkSessionView {
  return { id, title, cwd, items: [], running: false, models: [], modes: [], modelId: null, modeId: null, commands: [] };
}

export const updateKind = (update: Update): string => asText(update.sessionUpdate);

export function mergeTool(update: Update, existing: ToolItem | undefined, hint: ToolHint | undefined): ToolItem {
  const parsed = parseToolContent(update.content);
  return {
    kind: "tool",
    id: asText(update.toolCallId),
    title: asText(update.title ?? existing?.title ?? hint?.title, "ferramenta"),
    toolKind: asText(update.kind ?? existing?.toolKind ?? hint?.toolKind, "other"),
    status: toolStatus(update.status, existing?.status ?? "pending"),
    output: parsed ? parsed.output : (existing?.output ?? ""),
    diffs: parsed && parsed.diffs.length > 0 ? parsed.diffs : (existing?.diffs ?? hint?.diffs ?? []),
    command: toolCommand(update.rawInput) ?? existing?.command ?? hint?.command ?? null,
  };
}

function planEntries(entries: unknown): PlanEntry[] {
  if (!Array.isArray(entries)) return [];
  return entries.map((e) => {
    const entry = isRecord(e) ? e : {};
    return { content: asText(entry.content), status: asText(entry.status, "pending") };
  });
}

const hasToolId = (update: Update) => update.toolCallId !== undefined && update.toolCallId !== null;

// A text appended to the last item when it is of the same kind, else a new item.
export function appendText(items: LinkItem[], kind: TextItem["kind"], text: string, id: () => string): LinkItem[] {
  if (!text) return items;
  const last = items[items.length - 1];
  if (last && last.kind === kind) return [...items.slice(0, -1), { ...last, text: last.text + text }];
  return [...items, { kind, id: id(), text }];
}

function choiceId(value: unknown, current: string | null): string | null {
  return value === undefined || value === null ? current : String(value);
}

// Live application of one update to the open view; the same view comes back
// when nothing changed.
export function applyLive(view: LinkSessionView, update: Update, hints: HintLookup): LinkSessionView {
  const kind = updateKind(update);
  const chunk = CHUNK_KINDS[kind];
  if (chunk) {
    const items = appendText(view.items, chunk, contentText(update.content), () => nextItemId(chunk));
    return items === view.items ? view : { ...view, items };
  }
  switch (kind) {
    case "tool_call":
    case "tool_call_update": {
      if (!hasToolId(update)) return view;
      const id = asText(update.toolCallId);
      const at = view.items.findIndex((item) => item.kind === "tool" && item.id === id);
      const existing = at >= 0 ? (view.items[at] as ToolItem) : undefined;
      const merged = mergeTool(update, existing, hints(id));
      const items = view.items.slice();
      if (at >= 0) items[at] = merged;
      else items.push(merged);
      return { ...view, items };
    }
    case "plan": {
      const old = view.items.find((item) => item.kind === "plan");
      const items = old ? view.items.filter((item) => item !== old) : view.items.slice();
      items.push({ kind: "plan", id: old?.id ?? nextItemId("plan"), entries: planEntries(update.entries) });
      return { ...view, items };
    }
    case "session_info_update":
      return typeof update.title === "string" && update.title ? { ...view, title: update.title } : view;
    case "current_mode_update":
      return { ...view, modeId: choiceId(update.currentModeId, view.modeId) };
    case "model_changed":
      return { ...view, modelId: choiceId(update.model_id, view.modelId) };
    case "available_commands_update": {
      const list = Array.isArray(update.availableCommands) ? update.availableCommands : [];
      const commands = list.map((c) => {
        const command = isRecord(c) ? c : {};
        return { name: asText(command.name), description: asText(command.description) };
      });
      return { ...view, commands };
    }
    case "turn_completed":
      return view.running ? { ...view, running: false } : view;
    default:
      return view;
  }
}

// The history a load replays, collected apart from the view. It belongs to one
// load only, so it grows in place.
export interface Rebuild {
  items: LinkItem[];
  toolAt: Map<string, number>;
  planAt: number;
}

export const newRebuild = (): Rebuild => ({ items: [], toolAt: new Map(), planAt: -1 });

export function replayUpdate(rebuild: Rebuild, update: Update, hints: HintLookup): void {
  const kind = updateKind(update);
  const { items } = rebuild;
  const chunk = CHUNK_KINDS[kind];
  if (chunk) {
    const text = contentText(update.content);
    if (!text) return;
    const last = items[items.length - 1];
    if (last && last.kind === chunk) items[items.length - 1] = { ...last, text: last.text + text };
    else items.push({ kind: chunk, id: `h${items.length}`, text });
  } else if (kind === "tool_call" || kind === "tool_call_update") {
    if (!hasToolId(update)) return;
    const id = asText(update.toolCallId);
    const at = rebuild.toolAt.get(id);
    const existing = at === undefined ? undefined : (items[at] as ToolItem);
    const merged = mergeTool(update, existing, hints(id));
    if (at === undefined) {
      rebuild.toolAt.set(id, items.length);
      items.push(merged);
    } else items[at] = merged;
  } else if (kind === "plan") {
    // The earlier plan stays where it was made, emptied; the latest one is
    // shown at its own point of the history.
    const old = items[rebuild.planAt];
    if (old && old.kind === "plan") items[rebuild.planAt] = { ...old, entries: [] };
    rebuild.planAt = items.length;
    items.push({ kind: "plan", id: `h${items.length}`, entries: planEntries(update.entries) });
  }
}

export interface PendingTool {
  type: string;
  sessionId: string | null;
  toolCallId: string | null;
  title: string;
  toolKind: string;
  command: string | null;
  diffs: FileChange[];
}

// The tool item a permission request stands for, shown until the agent
// reports the tool call itself.
export function withPendingTool(view: LinkSessionView, request: PendingTool): LinkSessionView {
  if (request.type !== "permission" || request.toolCallId === null || request.sessionId !== view.id) return view;
  const id = request.toolCallId;
  if (view.items.some((item) => item.kind === "tool" && item.id === id)) return view;
  const item: ToolItem = {
    kind: "tool",
    id,
    title: request.title,
    toolKind: request.toolKind,
    status: "pending",
    output: "",
    diffs: request.diffs,
    command: request.command,
  };
  return { ...view, items: [...view.items, item] };
}
