import type { Activity, LinkSessionSummary } from "../protocol/acpRecords";
import { shownName } from "../../lib/text";
import { folderName } from "../folderName";
import { relativeTime } from "../relativeTime";

export type SessionMark = "working" | "waiting" | "idle";

export const sessionMark = (activity: Activity | null): SessionMark =>
  activity === "working" || activity === "waiting" ? activity : "idle";

export const sessionTitle = (summary: LinkSessionSummary): string =>
  summary.title ? shownName(summary.title) : "Sessão sem título";

// The line under a session's title: its folder, then what it is doing or when it last changed.
export function sessionLine(summary: LinkSessionSummary, now: number): string {
  const state =
    summary.activity === "working"
      ? "a trabalhar"
      : summary.activity === "waiting"
        ? "à tua espera"
        : relativeTime(summary.updatedAt, now);
  // A session with no folder shows its state alone, not after a bare separator.
  return [folderName(summary.cwd), state].filter(Boolean).join(" · ");
}
