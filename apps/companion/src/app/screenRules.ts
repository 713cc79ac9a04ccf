import type { Bot } from "../lib/types";

// The rules of the main screen's agent maps, free of React.

export type Counts = Record<string, number>;
// per agent, the time (Unix seconds) of the last message the user has seen
export type SeenAt = Record<string, number>;

// Agents whose last word is an agent message newer than what the user saw
// count at least one unread message; counts the page already holds stay.
export function countsFromList(bots: Bot[], seen: SeenAt, counts: Counts): Counts {
  const next: Counts = {};
  for (const bot of bots) {
    const held = counts[bot.id] ?? 0;
    const newer = bot.last_role === "assistant" && (bot.last_message_at ?? 0) > (seen[bot.id] ?? 0);
    const count = Math.max(held, newer ? 1 : 0);
    if (count > 0) next[bot.id] = count;
  }
  return next;
}

// The first list a user ever sees counts as read: nothing is new to them.
export const seenFromList = (bots: Bot[]): SeenAt => Object.fromEntries(bots.map((b) => [b.id, b.last_message_at ?? 0]));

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
