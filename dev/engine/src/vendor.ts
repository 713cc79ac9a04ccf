import type { SessionRecord } from "./sessionStore.js";

/** The engine's word for what a session is doing; this system reads "needs_input" as waiting. */
export type Activity = "working" | "needs_input" | "idle";

/** One entry of the vendor's session-change notification. */
export function upserted(record: SessionRecord, activity: Activity) {
  return {
    sessionId: record.sessionId,
    title: record.title,
    cwd: record.cwd,
    lastChangeUnixMs: record.updatedAt,
    activity,
  };
}
