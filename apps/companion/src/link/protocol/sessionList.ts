// The rules of a machine's list of sessions, newest first.
import { newestFirst, type Activity, type LinkSessionSummary } from "./acpRecords";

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
