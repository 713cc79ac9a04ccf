import type { Bot } from "../lib/types";

// Unread agent messages per agent, free of React. One reply reaches the page
// twice: as the agent's new `last_message_at` in the list and as its own
// message event, in either order; each message counts once.

// per agent, the time (Unix seconds) of the last message the user has seen
export type SeenAt = Record<string, number>;

export interface Tally {
  count: number;
  // the time of the newest message counted
  at: number;
  // that message was counted from the list alone: its message event is still to come
  fromList: boolean;
}
export type Tallies = Record<string, Tally>;

// The first list a user ever sees counts as read: nothing is new to them.
export const seenFromList = (bots: Bot[]): SeenAt => Object.fromEntries(bots.map((b) => [b.id, b.last_message_at ?? 0]));

// An agent whose last word is an agent message newer than what the user saw
// and than anything counted has one unread message more.
export function tallyList(tallies: Tallies, bots: Bot[], seen: SeenAt): Tallies {
  let next = tallies;
  for (const bot of bots) {
    const at = bot.last_message_at ?? 0;
    const held = tallies[bot.id];
    if (bot.last_role !== "assistant" || at <= (seen[bot.id] ?? 0) || at <= (held?.at ?? 0)) continue;
    next = { ...next, [bot.id]: { count: (held?.count ?? 0) + 1, at, fromList: true } };
  }
  return next;
}

// A new agent message the user is not looking at: the one the list already
// counted is claimed, any other counts one more.
export function tallyMessage(tallies: Tallies, botId: string, at: number): Tallies {
  const held = tallies[botId] ?? { count: 0, at: 0, fromList: false };
  if (held.fromList && at === held.at) return { ...tallies, [botId]: { ...held, fromList: false } };
  const fromList = held.fromList && at < held.at;
  return { ...tallies, [botId]: { count: held.count + 1, at: Math.max(at, held.at), fromList } };
}

// The user has seen the agent's messages up to `at`.
export function tallyRead(tallies: Tallies, botId: string, at: number): Tallies {
  const held = tallies[botId];
  if (!held || (held.count === 0 && held.at >= at)) return tallies;
  return { ...tallies, [botId]: { count: 0, at: Math.max(at, held.at), fromList: false } };
}

export function countsOf(tallies: Tallies): Record<string, number> {
  const counts: Record<string, number> = {};
  for (const [id, { count }] of Object.entries(tallies)) if (count > 0) counts[id] = count;
  return counts;
}
