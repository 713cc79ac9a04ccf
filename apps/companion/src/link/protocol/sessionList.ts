// The rules of a machine's list of sessions, newest first.
import { newestFirst, type Activity, type LinkSessionSummary } from "./acpRecords";
import type { CachedSession } from "./sessionCache";

export type SummaryFields = Partial<Omit<LinkSessionSummary, "id">>;

// The list with one session added or changed; what `fields` leaves out keeps
// its old value, and an activity given as undefined clears it.
export function withSummary(
  sessions: LinkSessionSummary[],
  id: string,
  fields: SummaryFields,
  now: number,
): LinkSessionSummary[] {
  const old = sessions.find((s) => s.id === id);
  const summary: LinkSessionSummary = {
    id,
    title: fields.title ?? old?.title ?? null,
    cwd: fields.cwd ?? old?.cwd ?? "",
    updatedAt: fields.updatedAt ?? old?.updatedAt ?? now,
    activity: "activity" in fields ? (fields.activity ?? null) : (old?.activity ?? null),
  };
  return newestFirst([summary, ...sessions.filter((s) => s !== old)]);
}

// What the vendor says each session is doing; a session it does not name is doing nothing it knows of.
export const withActivities = (sessions: LinkSessionSummary[], activities: ReadonlyMap<string, Activity>): LinkSessionSummary[] =>
  sessions.map((s) => ({ ...s, activity: activities.get(s.id) ?? null }));

// A session kept from an earlier visit as its row: the title it was given, else
// the first prompt as `send` titles it, and the time it was last saved.
export function keptSummary(id: string, record: CachedSession): LinkSessionSummary {
  const items = Array.isArray(record.items) ? record.items : [];
  const prompt = items.find((item) => item?.kind === "user");
  const title = typeof record.title === "string" && record.title ? record.title : null;
  return {
    id,
    title: title ?? (prompt && "text" in prompt && typeof prompt.text === "string" ? prompt.text.slice(0, 80) : null),
    cwd: typeof record.cwd === "string" ? record.cwd : "",
    updatedAt: typeof record.savedAt === "number" ? record.savedAt : 0,
    activity: null,
  };
}

// The list with the kept sessions it does not hold yet.
export function withKept(sessions: LinkSessionSummary[], kept: ReadonlyMap<string, CachedSession>): LinkSessionSummary[] {
  const known = new Set(sessions.map((s) => s.id));
  const added = [...kept].filter(([id]) => !known.has(id)).map(([id, record]) => keptSummary(id, record));
  return added.length === 0 ? sessions : newestFirst([...sessions, ...added]);
}
