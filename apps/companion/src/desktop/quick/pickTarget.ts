// Who a quick message goes to, and what is sent: a leading "@name" wins over
// the chosen chip; otherwise the chosen agent, else the chief, else anyone.
import type { Bot } from "../../lib/types";

export type QuickAgent = Pick<Bot, "id" | "name" | "status" | "role">;

export const isActive = (a: Pick<Bot, "status">) => a.status !== "paused";

export interface Target<A> {
  agent: A | null;
  content: string;
}

export function pickTarget<A extends QuickAgent>(agents: readonly A[], text: string, chosen: A | null): Target<A> {
  const active = agents.filter(isActive);
  if (text.startsWith("@")) {
    const rest = text.slice(1).toLowerCase();
    const named = [...active]
      .sort((a, b) => b.name.length - a.name.length)
      .find((a) => a.name && rest.startsWith(a.name.toLowerCase()));
    if (named) return { agent: named, content: text.slice(1 + named.name.length).replace(/^[\s,:-]+/, "") };
  }
  const fallback = (chosen && isActive(chosen) ? chosen : null) ?? active.find((a) => a.role === "chief") ?? active[0] ?? null;
  return { agent: fallback, content: text };
}
