import type { ContentBlock, SessionUpdate } from "@agentclientprotocol/sdk";

/** Updates this system reads beyond the standard ones. */
export type ExtensionUpdate =
  | { sessionUpdate: "turn_completed"; stopReason: string }
  | { sessionUpdate: "model_changed"; model_id: string }
  | { sessionUpdate: "interaction_resolved"; tool_call_id: string };

export type Update = SessionUpdate | ExtensionUpdate;

/** Kinds that make up a session's history and are replayed by `session/load`. */
const HISTORY_KINDS = new Set([
  "user_message_chunk",
  "agent_message_chunk",
  "agent_thought_chunk",
  "tool_call",
  "tool_call_update",
  "plan",
  "session_info_update",
]);

export const isHistory = (update: Update) => HISTORY_KINDS.has(update.sessionUpdate);

export const text = (value: string): ContentBlock => ({ type: "text", text: value });

export const agentText = (value: string): Update => ({ sessionUpdate: "agent_message_chunk", content: text(value) });

export const thought = (value: string): Update => ({ sessionUpdate: "agent_thought_chunk", content: text(value) });

/** The plain text of a prompt: its text blocks, one per line. */
export function promptText(prompt: readonly ContentBlock[]): string {
  return prompt
    .flatMap((block) => (block.type === "text" ? [block.text] : []))
    .join("\n")
    .trim();
}

/** A session's title: the first line of its first prompt, shortened. */
export function titleOf(prompt: string): string {
  const line = prompt.split("\n", 1)[0].trim();
  return line.length > 60 ? `${line.slice(0, 59)}…` : line;
}
