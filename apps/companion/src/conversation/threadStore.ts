import { api } from "../lib/api";
import { ApiError, isAbortError } from "../lib/apiError";
import { serviceErrorText } from "../lib/serviceError";
import { on } from "../lib/bus";
import { cache } from "../lib/cache";
import { pageFrame } from "../lib/frame";
import { whenIdle } from "../lib/idle";
import { isRecord } from "../lib/isRecord";
import type { Attachment, Message } from "../lib/types";
import {
  applyRunEvent,
  emptyReply,
  mergeThread,
  replyInAgentMode,
  storedOnly,
  upsertMessage,
  type PendingReply,
  type RunEvent,
  type ThreadMessage,
} from "./replyState";

// Every conversation of the signed-in tenant, outside React: a reply keeps
// streaming when its screen is left, and only the screen of that agent
// re-renders while it does (at most once per frame).

export interface ThreadState {
  messages: ThreadMessage[];
  loading: boolean;
  loaded: boolean;
  error: string | null;
  pending: PendingReply | null;
  failure: string | null;
  // text handed back to the composer after a send that was not stored
  restore: { text: string; attachments: Attachment[]; seq: number } | null;
}

export interface SendInput {
  content: string;
  attachments: Attachment[];
  model?: string;
  effort?: string;
}

const initial: ThreadState = {
  messages: [],
  loading: false,
  loaded: false,
  error: null,
  pending: null,
  failure: null,
  restore: null,
};

let tenant: string | null = null;
// bumped on every change of tenant, so late answers of the last one are dropped
let generation = 0;
const threads = new Map<string, ThreadState>();
const listeners = new Map<string, Set<() => void>>();
const activityListeners = new Set<() => void>();
const aborts = new Map<string, AbortController>();
const dirty = new Set<string>();
let flushScheduled = false;
let localCounter = 0;
let restoreSeq = 0;
let stopBus: (() => void) | null = null;

function flush(): void {
  flushScheduled = false;
  const ids = [...dirty];
  dirty.clear();
  for (const id of ids) listeners.get(id)?.forEach((l) => l());
}

function schedule(): void {
  if (flushScheduled) return;
  flushScheduled = true;
  pageFrame(flush);
}

const activityOfState = (state: ThreadState | undefined): string | null =>
  state?.pending ? (replyInAgentMode(state.pending) ? "working" : "thinking") : null;

// A stream's changes are drawn once a frame; a thread that has just been read
// (`atOnce`) is drawn without waiting for the next one.
function update(botId: string, change: (state: ThreadState) => ThreadState, atOnce = false): void {
  const before = threads.get(botId) ?? initial;
  const after = change(before);
  if (after === before) return;
  threads.set(botId, after);
  dirty.add(botId);
  if (atOnce) flush();
  else schedule();
  if (activityOfState(before) !== activityOfState(after)) activityListeners.forEach((l) => l());
}

// Copying a thread into the cache takes a few milliseconds: it is done once
// the page is idle, so a thread just read is drawn first.
const unsaved = new Set<string>();

function writeUnsaved(): void {
  for (const botId of unsaved) {
    const state = threads.get(botId);
    if (tenant && state?.loaded) void cache.saveThread(tenant, botId, storedOnly(state.messages));
  }
  unsaved.clear();
}

function save(botId: string): void {
  if (unsaved.size === 0) whenIdle(writeUnsaved);
  unsaved.add(botId);
}

// A new agent message told by the live events: appended once; what the
// page kept of a stopped reply gives way to it, and queued sends are
// re-read from the service, which has stored them by now.
function onLiveMessage(message: Message): void {
  const state = threads.get(message.bot_id);
  if (!state?.loaded) return;
  const queued = state.messages.some((m) => m.local === "queued");
  update(message.bot_id, (s) => ({
    ...s,
    messages: upsertMessage(
      s.messages.filter((m) => m.local !== "stopped"),
      message,
    ),
  }));
  save(message.bot_id);
  if (queued) void refresh(message.bot_id);
}

export function setThreadTenant(tenantId: string | null): void {
  if (tenant === tenantId) return;
  aborts.forEach((a) => a.abort());
  aborts.clear();
  threads.clear();
  tenant = tenantId;
  generation += 1;
  stopBus?.();
  stopBus = tenantId
    ? on<unknown>("message", (patch) => {
        if (isRecord(patch) && isRecord(patch.message) && typeof patch.message.bot_id === "string")
          onLiveMessage(patch.message as unknown as Message);
      })
    : null;
}

// Reads the thread from the service into the page; the service's list, or null when it failed.
async function refresh(botId: string): Promise<Message[] | null> {
  const gen = generation;
  try {
    const fresh = await api.listMessages(botId);
    if (gen !== generation) return null;
    update(botId, (s) => ({ ...s, messages: mergeThread(fresh, s.messages), loading: false, loaded: true, error: null }), true);
    save(botId);
    return fresh;
  } catch (error) {
    if (gen === generation) update(botId, (s) => ({ ...s, loading: false, error: serviceErrorText(error) }));
    return null;
  }
}

// Shows the cached thread at once, then the service's.
export function openThread(botId: string): void {
  const state = threads.get(botId) ?? initial;
  if (state.loading) return;
  update(botId, (s) => ({ ...s, loading: true }));
  const gen = generation;
  if (!state.loaded && tenant) {
    void cache.loadThread(tenant, botId).then((snapshot) => {
      if (!snapshot || gen !== generation) return;
      update(botId, (s) => (s.loaded || s.messages.length ? s : { ...s, messages: snapshot.messages }), true);
    });
  }
  void refresh(botId);
}

export function stopReply(botId: string): void {
  aborts.get(botId)?.abort();
}

export function clearFailure(botId: string): void {
  update(botId, (s) => (s.failure ? { ...s, failure: null } : s));
}

const stoppedReply = (id: string, botId: string, content: string): ThreadMessage => ({
  id,
  bot_id: botId,
  role: "assistant",
  content,
  created_at: Math.floor(Date.now() / 1000),
  local: "stopped",
});

// Sends with an optimistic local message; the run's events build the reply.
export async function sendMessage(botId: string, input: SendInput): Promise<void> {
  const localId = `local_${++localCounter}`;
  const local: ThreadMessage = {
    id: localId,
    bot_id: botId,
    role: "user",
    content: input.content,
    created_at: Math.floor(Date.now() / 1000),
    attachments: JSON.stringify(input.attachments),
    local: "sending",
  };
  update(botId, (s) => ({ ...s, messages: [...s.messages, local], failure: null }));

  const controller = new AbortController();
  const gen = generation;
  const current = () => gen === generation;
  let reply: PendingReply | null = null;
  let userId: string | null = null;
  const streaming = () => {
    if (reply === null && current()) {
      reply = emptyReply();
      aborts.set(botId, controller);
    }
  };
  const fold = (event: RunEvent) => {
    if (!current()) return;
    streaming();
    reply = applyRunEvent(reply!, event);
    const now = reply;
    update(botId, (s) => ({ ...s, pending: now }));
  };
  const finish = (change: (s: ThreadState) => ThreadState) => {
    if (!current()) return;
    if (aborts.get(botId) === controller) aborts.delete(botId);
    update(botId, (s) => change(reply !== null && s.pending === reply ? { ...s, pending: null } : s));
    save(botId);
  };

  try {
    const outcome = await api.streamMessage(
      botId,
      {
        content: input.content,
        attachments: input.attachments.map((a) => a.id),
        ...(input.model ? { model: input.model } : {}),
        ...(input.effort ? { effort: input.effort } : {}),
      },
      {
        onRun: streaming,
        onUser: (message) => {
          if (!current()) return;
          userId = message.id;
          update(botId, (s) => ({ ...s, messages: upsertMessage(s.messages, message, localId) }));
        },
        onReasoning: (text) => fold({ kind: "reasoning", text }),
        onDelta: (text) => fold({ kind: "delta", text }),
        onStep: (step) => fold({ kind: "step", step }),
        onTurn: (note) => fold({ kind: "turn", note }),
        onFile: (attachment) => fold({ kind: "file", attachment }),
        onStatus: (status) => fold({ kind: "status", status }),
        onDone: (result) =>
          finish((s) =>
            "error" in result
              ? { ...s, failure: result.error || "O agente não conseguiu responder." }
              : { ...s, messages: upsertMessage(s.messages, result) },
          ),
      },
      controller.signal,
    );
    if (!current()) return;
    if (outcome === "queued") {
      update(botId, (s) => ({ ...s, messages: s.messages.map((m) => (m.id === localId ? { ...m, local: "queued" } : m)) }));
    } else if (outcome === "idle") {
      finish((s) => s);
      void refresh(botId);
    }
  } catch (error) {
    const partial = reply as PendingReply | null;
    if (isAbortError(error) && userId !== null) {
      const text = partial?.text ?? "";
      finish((s) => ({
        ...s,
        messages: text ? [...s.messages, stoppedReply(`${localId}_stopped`, botId, text)] : s.messages,
      }));
      return;
    }
    const stored = error instanceof ApiError ? error.userMessage : undefined;
    const kept = stored ?? null;
    const failure = isAbortError(error) ? null : serviceErrorText(error);
    finish((s) => ({
      ...s,
      messages: kept
        ? upsertMessage(s.messages, kept, localId)
        : userId === null
          ? s.messages.filter((m) => m.id !== localId)
          : s.messages,
      failure,
    }));
    if (kept) return;
    // The run may have gone on without us, and the message may be stored though
    // the stream broke before saying so: the service's list settles the thread,
    // and only a message it does not hold goes back to the composer.
    const fresh = await refresh(botId);
    if (userId !== null || !current()) return;
    const held = fresh?.some((m) => m.role === "user" && m.content === input.content && m.created_at >= local.created_at - 60);
    if (!held)
      update(botId, (s) => ({ ...s, restore: { text: input.content, attachments: input.attachments, seq: ++restoreSeq } }));
  }
}

// ---- reading

export const threadState = (botId: string): ThreadState => threads.get(botId) ?? initial;

export function subscribeThread(botId: string, listener: () => void): () => void {
  let set = listeners.get(botId);
  if (!set) listeners.set(botId, (set = new Set()));
  set.add(listener);
  return () => set.delete(listener);
}

export const pendingActivity = (botId: string | null): string | null => (botId ? activityOfState(threads.get(botId)) : null);

export function subscribeActivity(listener: () => void): () => void {
  activityListeners.add(listener);
  return () => activityListeners.delete(listener);
}
