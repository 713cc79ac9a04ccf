// The transcript of the open session and how each ACP session update changes
// it: live for the open view, and while a load rebuilds the history apart.
import { isRecord } from "../../lib/isRecord";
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

// A text appended, in place, to the last item when it is of the same kind,
// else as a new item. Items may be shared with older snapshots, so the last
// one is replaced, never changed, unless it is `own`: one the caller made
// and nothing has seen yet, grown where it is. The last item is returned.
function pushText(items: LinkItem[], kind: TextItem["kind"], text: string, id: () => string, own?: LinkItem): LinkItem {
  const last = items[items.length - 1];
  if (last && last.kind === kind) {
    if (last === own) last.text += text;
    else items[items.length - 1] = { ...last, text: last.text + text };
  } else items.push({ kind, id: id(), text });
  return items[items.length - 1]!;
}

export function appendText(items: LinkItem[], kind: TextItem["kind"], text: string, id: () => string): LinkItem[] {
  if (!text) return items;
  const next = items.slice();
  pushText(next, kind, text, id);
  return next;
}

function choiceId(value: unknown, current: string | null): string | null {
  return value === undefined || value === null ? current : String(value);
}

// Where each tool call and the latest plan sit in one items array, so that an
// update finds its item without searching the transcript. Items are only
// appended, replaced in place, or (the plan) taken out and put at the end, so
// an item found at its noted place or, after plans moved out before it, a
// little earlier.
export interface ItemIndex {
  items: readonly LinkItem[] | null;
  tools: Map<string, number>;
  plan: number;
}

export const newItemIndex = (): ItemIndex => ({ items: null, tools: new Map(), plan: -1 });

function reindex(index: ItemIndex, items: readonly LinkItem[]): void {
  index.tools.clear();
  index.plan = -1;
  items.forEach((item, at) => {
    if (item.kind === "tool" && !index.tools.has(item.id)) index.tools.set(item.id, at);
    else if (item.kind === "plan") index.plan = at;
  });
}

function toolAt(index: ItemIndex, items: readonly LinkItem[], id: string): number {
  const noted = index.tools.get(id);
  if (noted === undefined) return -1;
  for (let at = Math.min(noted, items.length - 1); at >= 0; at--) {
    const item = items[at]!;
    if (item.kind === "tool" && item.id === id) {
      index.tools.set(id, at);
      return at;
    }
  }
  index.tools.delete(id);
  return -1;
}

const CHUNK_IDS: Readonly<Record<TextItem["kind"], () => string>> = {
  user: () => nextItemId("user"),
  agent: () => nextItemId("agent"),
  thought: () => nextItemId("thought"),
  notice: () => nextItemId("notice"),
};

// A run's working copy: the items array and the text item the run made last
// belong to it alone, so a flood of chunks grows that item instead of copying it.
interface Draft {
  view: LinkSessionView;
  text?: LinkItem;
}

// One live update applied to the run's working copy; false when it changed nothing.
function liveStep(run: Draft, update: Update, hints: HintLookup, index: ItemIndex): boolean {
  const draft = run.view;
  const kind = updateKind(update);
  const items = draft.items;
  const chunk = CHUNK_KINDS[kind];
  if (chunk) {
    const text = contentText(update.content);
    if (!text) return false;
    run.text = pushText(items, chunk, text, CHUNK_IDS[chunk], run.text);
    return true;
  }
  switch (kind) {
    case "tool_call":
    case "tool_call_update": {
      if (!hasToolId(update)) return false;
      const id = asText(update.toolCallId);
      const at = toolAt(index, items, id);
      const merged = mergeTool(update, at >= 0 ? (items[at] as ToolItem) : undefined, hints(id));
      if (at >= 0) items[at] = merged;
      else {
        index.tools.set(id, items.length);
        items.push(merged);
      }
      return true;
    }
    case "plan": {
      const at = index.plan;
      const old = at >= 0 ? items[at] : undefined;
      // the plan already last is replaced where it is, without moving the rest
      if (at >= 0 && at < items.length - 1) items.splice(at, 1);
      else if (at >= 0) items.pop();
      index.plan = items.length;
      items.push({ kind: "plan", id: old?.id ?? nextItemId("plan"), entries: planEntries(update.entries) });
      return true;
    }
    case "session_info_update":
      if (typeof update.title !== "string" || !update.title) return false;
      draft.title = update.title;
      return true;
    case "current_mode_update":
      draft.modeId = choiceId(update.currentModeId, draft.modeId);
      return true;
    case "model_changed":
      draft.modelId = choiceId(update.model_id, draft.modelId);
      return true;
    case "available_commands_update": {
      const list = Array.isArray(update.availableCommands) ? update.availableCommands : [];
      draft.commands = list.map((c) => {
        const command = isRecord(c) ? c : {};
        return { name: asText(command.name), description: asText(command.description) };
      });
      return true;
    }
    case "turn_completed":
      if (!draft.running) return false;
      draft.running = false;
      return true;
    default:
      return false;
  }
}

// Live application of a run of updates to the open view, with one copy of its
// items for the whole run; the same view comes back when nothing changed. An
// index kept by the caller for the view's items saves searching them again.
export const applyLiveAll = (
  view: LinkSessionView,
  updates: readonly Update[],
  hints: HintLookup,
  index: ItemIndex = newItemIndex(),
): LinkSessionView => applyLiveWhile(view, updates, hints, index, () => true).view;

// The same for the first updates of the run, for as long as `more()` says so
// (asked before each one after the first, so a run always moves on); `applied`
// tells how many were taken.
export function applyLiveWhile(
  view: LinkSessionView,
  updates: readonly Update[],
  hints: HintLookup,
  index: ItemIndex,
  more: () => boolean,
): { view: LinkSessionView; applied: number } {
  if (index.items !== view.items) reindex(index, view.items);
  const draft = { ...view, items: view.items.slice() };
  const run: Draft = { view: draft };
  let changed = false;
  let applied = 0;
  while (applied < updates.length && (applied === 0 || more()))
    if (liveStep(run, updates[applied++]!, hints, index)) changed = true;
  index.items = changed ? draft.items : view.items;
  return { view: changed ? draft : view, applied };
}

export const applyLive = (view: LinkSessionView, update: Update, hints: HintLookup): LinkSessionView =>
  applyLiveAll(view, [update], hints);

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
    if (text) pushText(items, chunk, text, () => `h${items.length}`);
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
