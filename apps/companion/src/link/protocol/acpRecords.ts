// How the session manager reads the agent's answers and requests: pure
// functions over the JSON the agent sent. The agent may send anything, so
// each answer is read as unknown, member by member, the members named as the
// protocol's types name them.
import type {
  AgentCapabilities,
  InitializeResponse,
  ListSessionsResponse,
  NewSessionResponse,
  PermissionOption as AcpPermissionOption,
  RequestPermissionRequest,
  SessionCapabilities,
  SessionInfo,
  SessionMode,
  SessionModeState,
  ToolCallUpdate,
} from "@agentclientprotocol/sdk";
import { ClientMethod } from "./acpMethods";
import { isRecord } from "../../lib/isRecord";
import { LinkRpcError } from "./linkConnection";
import { asText, parseToolContent, toolCommand, type FileChange } from "./toolContent";
import type { Choice, LinkSessionView } from "./transcript";

export type Activity = "working" | "waiting" | "idle";

export interface LinkAgentInfo {
  hostname: string;
  version: string;
  cwd: string;
}

export interface LinkSessionSummary {
  id: string;
  title: string | null;
  cwd: string;
  updatedAt: number;
  activity: Activity | null;
}

export interface PermissionOption {
  optionId: unknown;
  kind: unknown;
  name: unknown;
}

export interface LinkRequest {
  id: unknown;
  sessionId: string | null;
  type: "permission" | "other";
  method: string;
  toolCallId: string | null;
  title: string;
  toolKind: string;
  command: string | null;
  diffs: FileChange[];
  options: PermissionOption[];
}

export function activityOf(word: unknown): Activity {
  const plain = asText(word).toLowerCase().replace(/_/g, "");
  return plain === "working" ? "working" : plain === "needsinput" ? "waiting" : "idle";
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

// One member of what the agent sent, named as the protocol's type `T` has it;
// undefined when the value is not an object.
export function member<T>(value: unknown, key: keyof T & string): unknown {
  return isRecord(value) ? value[key] : undefined;
}

export const shortHostname = (name: string) => name.replace(/\.(local|lan|home)$/i, "");

// What the agent's "initialize" answer offers beyond prompting: replaying a
// session's history and listing its sessions. Not declared means not offered.
export interface AgentAbilities {
  load: boolean;
  list: boolean;
}

export function agentAbilities(initializeResult: unknown): AgentAbilities {
  const caps = member<InitializeResponse>(initializeResult, "agentCapabilities");
  const session = member<AgentCapabilities>(caps, "sessionCapabilities");
  return {
    load: member<AgentCapabilities>(caps, "loadSession") === true,
    list: isRecord(member<SessionCapabilities>(session, "list")),
  };
}

export const METHOD_NOT_FOUND = -32601;
export const isMethodNotFound = (error: unknown): boolean => error instanceof LinkRpcError && error.code === METHOD_NOT_FOUND;

export const RESOURCE_NOT_FOUND = -32002;
const INTERNAL_ERROR = -32603;

// Whether an agent's refusal of a call on a session says that session no
// longer exists: the protocol's "resource not found" naming it (or naming no
// other resource), or the internal error the SDK's example agent gives.
export function isSessionGone(error: unknown, sessionId: string): boolean {
  if (!(error instanceof LinkRpcError)) return false;
  const data = isRecord(error.data) ? error.data : {};
  if (error.code === RESOURCE_NOT_FOUND)
    return data.sessionId === sessionId || (data.sessionId === undefined && data.uri === undefined);
  return error.code === INTERNAL_ERROR && data.details === `Session ${sessionId} not found`;
}

export function agentInfo(initializeResult: unknown): LinkAgentInfo {
  const given = member<InitializeResponse>(initializeResult, "_meta");
  const meta = isRecord(given) ? given : {};
  return {
    hostname: shortHostname(text(meta.hostname)),
    version: text(meta.agentVersion),
    cwd: text(meta.currentWorkingDirectory),
  };
}

// The vendor's list, nested in its answer's own member `result`; any other
// shape names no activity.
export function vendorActivities(answer: unknown): Map<string, Activity> {
  const activities = new Map<string, Activity>();
  if (!isRecord(answer) || !Object.hasOwn(answer, "result") || !isRecord(answer.result)) return activities;
  const sessions = answer.result.sessions;
  if (!Array.isArray(sessions)) return activities;
  for (const entry of sessions) {
    if (isRecord(entry) && entry.sessionId !== undefined && entry.sessionId !== null)
      activities.set(asText(entry.sessionId), activityOf(entry.activity));
  }
  return activities;
}

function parseDate(value: unknown): number {
  if (typeof value !== "string" || !value) return 0;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : 0;
}

export const newestFirst = (list: LinkSessionSummary[]) => list.slice().sort((a, b) => b.updatedAt - a.updatedAt);

export function sessionSummaries(listResult: unknown, activities: ReadonlyMap<string, Activity | null>): LinkSessionSummary[] {
  const listed = member<ListSessionsResponse>(listResult, "sessions");
  const sessions = Array.isArray(listed) ? listed : [];
  const summaries: LinkSessionSummary[] = [];
  const seen = new Set<string>();
  for (const entry of sessions) {
    const sessionId = member<SessionInfo>(entry, "sessionId");
    if (sessionId === undefined || sessionId === null) continue;
    const id = asText(sessionId);
    // one row per session: the first entry of an id is the one kept
    if (seen.has(id)) continue;
    seen.add(id);
    const title = member<SessionInfo>(entry, "title");
    summaries.push({
      id,
      title: typeof title === "string" ? title : null,
      cwd: text(member<SessionInfo>(entry, "cwd")),
      updatedAt: parseDate(member<SessionInfo>(entry, "updatedAt")),
      activity: activities.get(id) ?? null,
    });
  }
  return newestFirst(summaries);
}

// Models are this system's own (they left the protocol); modes are the protocol's `SessionMode`.
function choices(list: unknown, idKey: string): Choice[] {
  if (!Array.isArray(list)) return [];
  return list.filter(isRecord).map((c) => ({ id: asText(c[idKey]), name: asText(c.name ?? c[idKey]) }));
}

// Models and modes of a load's or a creation's answer laid over the view.
export function withChoices(view: LinkSessionView, answer: unknown): LinkSessionView {
  const result = isRecord(answer) ? answer : {};
  const models = isRecord(result.models) ? result.models : {};
  const modes = member<NewSessionResponse>(result, "modes");
  const chosen = (value: unknown, current: string | null) => (value === undefined || value === null ? current : String(value));
  return {
    ...view,
    models: choices(models.availableModels, "modelId"),
    modelId: chosen(models.currentModelId, view.modelId),
    modes: choices(member<SessionModeState>(modes, "availableModes"), "id" satisfies keyof SessionMode),
    modeId: chosen(member<SessionModeState>(modes, "currentModeId"), view.modeId),
  };
}

export function linkRequest(id: unknown, method: string, params: unknown): LinkRequest {
  const asked = (key: keyof RequestPermissionRequest & string) => member<RequestPermissionRequest>(params, key);
  const called = asked("toolCall");
  const tool = (key: keyof ToolCallUpdate & string) => member<ToolCallUpdate>(called, key);
  const sessionId = asked("sessionId");
  const toolCallId = tool("toolCallId");
  const options = asked("options");
  const option = (o: unknown, key: keyof AcpPermissionOption & string) => member<AcpPermissionOption>(o, key);
  return {
    id,
    sessionId: sessionId === undefined || sessionId === null ? null : asText(sessionId),
    type: method === ClientMethod.requestPermission ? "permission" : "other",
    method,
    toolCallId: typeof toolCallId === "string" ? toolCallId : null,
    title: asText(tool("title"), method),
    toolKind: asText(tool("kind"), "other"),
    command: toolCommand(tool("rawInput")),
    diffs: parseToolContent(tool("content"))?.diffs ?? [],
    options: Array.isArray(options)
      ? options
          .filter(isRecord)
          .map((o) => ({ optionId: option(o, "optionId"), kind: option(o, "kind"), name: option(o, "name") }))
      : [],
  };
}

export function rpcErrorText(error: unknown): string {
  if (error instanceof LinkRpcError) {
    return typeof error.data === "string" && error.data ? `${error.message}: ${error.data}` : error.message;
  }
  if (error instanceof Error) return error.message;
  return "erro inesperado";
}

export interface SessionChange {
  id: string;
  title: string | undefined;
  cwd: string | undefined;
  updatedAt: number;
  activity: Activity;
}

// The vendor's word that sessions changed: the ones it upserts and the ids it removes.
export function sessionChanges(params: Record<string, unknown>, now: number): { upserted: SessionChange[]; removed: string[] } {
  const entries = Array.isArray(params.upserted) ? params.upserted.filter(isRecord) : [];
  const upserted = entries
    .filter((entry) => entry.sessionId !== undefined && entry.sessionId !== null)
    .map((entry) => ({
      id: asText(entry.sessionId),
      title: typeof entry.title === "string" && entry.title ? entry.title : undefined,
      cwd: typeof entry.cwd === "string" && entry.cwd ? entry.cwd : undefined,
      updatedAt: typeof entry.lastChangeUnixMs === "number" ? entry.lastChangeUnixMs : now,
      activity: activityOf(entry.activity),
    }));
  const removed = Array.isArray(params.removed) ? params.removed.map((id) => asText(id)) : [];
  return { upserted, removed };
}
