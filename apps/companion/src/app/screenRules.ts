import type { Bot } from "../lib/types";

// The rules of the main screen's agent maps, free of React.

export type Counts = Record<string, number>;
// The map the desktop and the side list read: counts above 0 only, the open
// conversation left out while the page is visible.
export function unreadMap(counts: Counts, openBotId: string | null, pageVisible: boolean): Counts {
  const map: Counts = {};
  for (const [id, count] of Object.entries(counts)) {
    if (count > 0 && !(pageVisible && id === openBotId)) map[id] = count;
  }
  return map;
}

// Each agent's own activity; while a reply of the open conversation is
// pending, its agent's activity is that reply's.
export function activityMap(bots: Bot[], openBotId: string | null, pending: string | null): Record<string, string> {
  const map: Record<string, string> = {};
  for (const bot of bots) if (typeof bot.activity === "string" && bot.activity) map[bot.id] = bot.activity;
  if (openBotId && pending) map[openBotId] = pending;
  return map;
}

// Which agent opens when nothing was chosen: the last one opened, else the chief, else the first.
export function defaultBot(bots: Bot[], remembered: string | null): string | null {
  if (remembered && bots.some((b) => b.id === remembered)) return remembered;
  return (bots.find((b) => b.role === "chief") ?? bots[0])?.id ?? null;
}
