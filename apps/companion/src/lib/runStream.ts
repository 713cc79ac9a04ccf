import { ApiError } from "./apiError";
import { abortReason, nextDelay, sleep } from "./backoff";
import { apiBaseUrl } from "./config";
import { authHeaders, errorFromResponse } from "./request";
import { createSseParser, type SseEvent } from "./sse";
import { isRecord } from "./isRecord";
import type { Attachment, Message, RunOutcome, RunStreamHandlers, Step } from "./types";

export const RESUME_FIRST_DELAY_MS = 500;
export const RESUME_MAX_DELAY_MS = 8000;
export const RESUME_MAX_FAILURES = 61;
export const ANSWER_BEGIN_TIMEOUT_MS = 60_000;

const LOST = "perdi a ligação ao agente";

interface RunState {
  runId: string | null;
  lastSeq: number;
  lastStatus: string | null;
  events: number;
}

export interface SendBody {
  content: string;
  attachments?: string[];
  model?: string;
  effort?: string;
  mode?: string;
  tz?: string;
}

// Fetch whose answer must begin within the time limit; the caller's signal
// stays linked for the whole body so an abort also ends the read.
async function fetchBegun(url: string, init: RequestInit, signal?: AbortSignal): Promise<Response> {
  const controller = new AbortController();
  const onAbort = () => controller.abort(abortReason(signal!));
  if (signal?.aborted) throw abortReason(signal);
  signal?.addEventListener("abort", onAbort, { once: true });
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, ANSWER_BEGIN_TIMEOUT_MS);
  try {
    return await fetch(url, { ...init, signal: controller.signal });
  } catch (error) {
    if (signal?.aborted) throw abortReason(signal);
    if (timedOut) throw new ApiError(504, "o agente não respondeu a tempo");
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

function parseData(event: SseEvent): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(event.data);
    return isRecord(value) ? value : null;
  } catch {
    return null;
  }
}

const text = (v: unknown): string | undefined => (typeof v === "string" ? v : undefined);

// Hands one event to its handler; returns true when the run is over.
function dispatch(event: SseEvent, state: RunState, on: RunStreamHandlers): boolean {
  const data = parseData(event);
  if (!data) return false;
  switch (event.event) {
    case "run": {
      const runId = text(data.run_id) ?? (typeof data.run_id === "number" ? String(data.run_id) : undefined);
      if (runId) {
        state.runId = runId;
        on.onRun?.(runId);
      }
      return false;
    }
    case "user":
      if (isRecord(data.message)) on.onUser?.(data.message as unknown as Message);
      return false;
    case "reasoning":
      if (text(data.text) !== undefined) on.onReasoning?.(data.text as string);
      return false;
    case "delta":
      if (text(data.text) !== undefined) on.onDelta?.(data.text as string);
      return false;
    case "step":
      if (isRecord(data.step)) on.onStep?.(data.step as unknown as Step);
      return false;
    case "turn":
      on.onTurn?.(text(data.note));
      return false;
    case "file":
      if (isRecord(data.attachment)) on.onFile?.(data.attachment as unknown as Attachment);
      return false;
    case "status":
      if (text(data.status) !== undefined) {
        state.lastStatus = data.status as string;
        on.onStatus?.(data.status as string);
      }
      return false;
    case "done":
      if (isRecord(data.message)) on.onDone?.(data.message as unknown as Message);
      else on.onDone?.({ error: text(data.error) ?? "" });
      return true;
    case "error":
      throw new ApiError(502, text(data.error) || "o agente falhou");
    default:
      return false;
  }
}

// Reads one connection of the run stream to its end.
async function consume(res: Response, state: RunState, on: RunStreamHandlers, signal?: AbortSignal): Promise<RunOutcome | "cut"> {
  state.lastStatus = null;
  if (!res.body) return "cut";
  const reader = res.body.getReader();
  const decoder = new TextDecoder();
  const parser = createSseParser();
  try {
    for (;;) {
      let chunk: ReadableStreamReadResult<Uint8Array>;
      try {
        chunk = await reader.read();
      } catch {
        if (signal?.aborted) throw abortReason(signal);
        return "cut";
      }
      if (chunk.done) return state.lastStatus === "idle" ? "idle" : "cut";
      for (const event of parser.push(decoder.decode(chunk.value, { stream: true }))) {
        if (event.id !== null) state.lastSeq = event.id;
        state.events += 1;
        if (dispatch(event, state, on)) return "done";
      }
    }
  } finally {
    reader.cancel().catch(() => undefined);
  }
}

function resumeUrl(botId: string, runId: string, after: number): string {
  return `${apiBaseUrl}/bots/${encodeURIComponent(botId)}/runs/${encodeURIComponent(runId)}/events?after=${after}`;
}

// Whether a refused resume is worth another try (the service or a proxy
// being briefly unavailable) or final (the run is unknown, the sign-in gone).
const retryable = (status: number) => status >= 500 || status === 408 || status === 429;

async function follow(
  botId: string,
  first: Response,
  state: RunState,
  on: RunStreamHandlers,
  signal?: AbortSignal,
): Promise<RunOutcome> {
  let res = first;
  let failures = 0;
  let delay = RESUME_FIRST_DELAY_MS;
  for (;;) {
    const before = state.events;
    const outcome = await consume(res, state, on, signal);
    if (outcome !== "cut") return outcome;
    if (state.events > before) {
      failures = 0;
      delay = RESUME_FIRST_DELAY_MS;
    } else if (res !== first) {
      failures += 1;
    }
    for (;;) {
      if (failures >= RESUME_MAX_FAILURES || state.runId === null) throw new ApiError(502, LOST);
      await sleep(delay, signal);
      delay = nextDelay(delay, RESUME_MAX_DELAY_MS);
      const headers = authHeaders();
      try {
        res = await fetchBegun(resumeUrl(botId, state.runId, state.lastSeq), { headers }, signal);
      } catch {
        if (signal?.aborted) throw abortReason(signal);
        failures += 1;
        continue;
      }
      if (res.ok) break;
      if (!retryable(res.status)) throw await errorFromResponse(res, headers);
      failures += 1;
    }
  }
}

// Sends a message with streaming on and follows its run to the end.
export async function streamMessage(
  botId: string,
  body: SendBody,
  handlers: RunStreamHandlers,
  signal?: AbortSignal,
): Promise<RunOutcome | "queued"> {
  const headers = authHeaders({ "content-type": "application/json" });
  const res = await fetchBegun(
    `${apiBaseUrl}/bots/${encodeURIComponent(botId)}/messages`,
    { method: "POST", headers, body: JSON.stringify({ ...body, stream: true }) },
    signal,
  );
  if (res.status === 202) {
    res.body?.cancel().catch(() => undefined);
    return "queued";
  }
  if (!res.ok) throw await errorFromResponse(res, headers);
  return follow(botId, res, { runId: null, lastSeq: 0, lastStatus: null, events: 0 }, handlers, signal);
}

// Follows a run that is already going (after a reload), from a sequence number on.
export async function followRun(
  botId: string,
  runId: string,
  after: number,
  handlers: RunStreamHandlers,
  signal?: AbortSignal,
): Promise<RunOutcome> {
  const headers = authHeaders();
  const res = await fetchBegun(resumeUrl(botId, runId, after), { headers }, signal);
  if (!res.ok) throw await errorFromResponse(res, headers);
  return follow(botId, res, { runId, lastSeq: after, lastStatus: null, events: 0 }, handlers, signal);
}
