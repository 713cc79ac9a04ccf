import { parseJsonText } from "../lib/jsonText";
import type { Attachment, Message, Step } from "../lib/types";

// A message of the thread as the screen holds it: a stored one, or one that
// only this page knows (sent and not yet stored, queued behind a busy agent,
// or the part of a reply the user stopped).
export type LocalMark = "sending" | "queued" | "stopped";
export type ThreadMessage = Message & { local?: LocalMark };

// The agent's reply while its run streams.
export interface PendingReply {
  reasoning: string;
  text: string;
  steps: Step[];
  files: Attachment[];
  status: string | null;
  note: string | null;
}

export type RunEvent =
  | { kind: "reasoning"; text: string }
  | { kind: "delta"; text: string }
  | { kind: "step"; step: Step }
  | { kind: "turn"; note: string | undefined }
  | { kind: "file"; attachment: Attachment }
  | { kind: "status"; status: string };

export const emptyReply = (): PendingReply => ({ reasoning: "", text: "", steps: [], files: [], status: null, note: null });

// Folds one run event into the reply; a step with a known id replaces it.
export function applyRunEvent(reply: PendingReply, event: RunEvent): PendingReply {
  switch (event.kind) {
    case "reasoning":
      return { ...reply, reasoning: reply.reasoning + event.text };
    case "delta":
      return { ...reply, text: reply.text + event.text };
    case "step": {
      const at = reply.steps.findIndex((s) => s.id === event.step.id);
      const steps = at < 0 ? [...reply.steps, event.step] : reply.steps.map((s, i) => (i === at ? event.step : s));
      return { ...reply, steps };
    }
    case "turn":
      return { ...reply, note: event.note ?? null };
    case "file":
      return reply.files.some((f) => f.id === event.attachment.id)
        ? reply
        : { ...reply, files: [...reply.files, event.attachment] };
    case "status":
      return { ...reply, status: event.status };
  }
}

// Agent mode: the run has gone past thinking into acting (its own status, or a tool step).
export const replyInAgentMode = (reply: PendingReply): boolean => reply.status === "working" || reply.steps.length > 0;

// Adds or replaces by id, keeping the thread's order.
export function upsertMessage(list: ThreadMessage[], message: ThreadMessage, replacing?: string): ThreadMessage[] {
  const without = list.filter((m) => m.id !== message.id);
  const at = replacing === undefined ? -1 : without.findIndex((m) => m.id === replacing);
  if (at < 0) return [...without, message];
  return without.map((m, i) => (i === at ? message : m));
}

// The service's list wins; what only this page knows stays after it, and a
// stored message that arrived while the list was on its way is kept. A
// queued send leaves once the service lists a message of the user with its text.
export function mergeThread(fresh: Message[], current: ThreadMessage[]): ThreadMessage[] {
  const known = new Set(fresh.map((m) => m.id));
  const lastAt = fresh.length ? fresh[fresh.length - 1]!.created_at : -Infinity;
  const unmatched = fresh.filter((m) => m.role === "user").map((m) => m.content);
  const takeMatch = (content: string) => {
    const at = unmatched.lastIndexOf(content);
    if (at >= 0) unmatched.splice(at, 1);
    return at >= 0;
  };
  const kept = current.filter((m) => {
    if (known.has(m.id)) return false;
    if (m.local === "queued") return !takeMatch(m.content);
    return m.local !== undefined || m.created_at >= lastAt;
  });
  return [...fresh, ...kept];
}

export const storedOnly = (list: ThreadMessage[]): Message[] => list.filter((m) => m.local === undefined);

export const messageSteps = (m: Message): Step[] => {
  const steps = parseJsonText<unknown>(m.steps, []);
  return Array.isArray(steps) ? (steps.filter((s) => s && typeof s === "object" && typeof s.name === "string") as Step[]) : [];
};

export const messageFiles = (m: Message): Attachment[] => {
  const files = parseJsonText<unknown>(m.attachments, []);
  return Array.isArray(files)
    ? (files.filter((f) => f && typeof f === "object" && typeof f.id === "string") as Attachment[])
    : [];
};
