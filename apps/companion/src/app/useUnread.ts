import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { on } from "../lib/bus";
import { isRecord } from "../lib/isRecord";
import type { Bot, Message } from "../lib/types";
import { uiGet, uiSet } from "../lib/uiStore";
import type { Counts } from "./screenRules";
import { countsOf, seenFromList, tallyList, tallyMessage, tallyRead, type SeenAt, type Tallies } from "./unreadTally";

const SEEN_KEY = "seenAt";

// Unread agent messages per agent: from the list at start, then one more for
// every new agent message the user is not looking at, each counted once.
export function useUnread(bots: Bot[] | null, openBotId: string | null, visible: boolean): Counts {
  const [tallies, setTallies] = useState<Tallies>({});
  const counts = useMemo(() => countsOf(tallies), [tallies]);
  const seen = useRef<SeenAt | null>(null);
  const seenAtStart = (list: Bot[]): SeenAt => {
    if (seen.current === null) {
      const stored = uiGet<unknown>(SEEN_KEY, null);
      seen.current = isRecord(stored) ? (stored as SeenAt) : seenFromList(list);
      if (!isRecord(stored)) uiSet(SEEN_KEY, seen.current);
    }
    return seen.current;
  };
  const viewing = useRef({ openBotId, visible });
  viewing.current = { openBotId, visible };

  const markRead = useCallback((botId: string, at: number) => {
    const next = { ...(seen.current ?? {}), [botId]: Math.max(at, seen.current?.[botId] ?? 0) };
    seen.current = next;
    uiSet(SEEN_KEY, next);
    setTallies((t) => tallyRead(t, botId, at));
  }, []);

  // Counted in the render that brings the list, so the screen's first frame
  // with the list (the desktop's baseline for toasts) already holds them.
  const [listed, setListed] = useState<Bot[] | null>(null);
  if (bots && bots !== listed) {
    setListed(bots);
    const known = seenAtStart(bots);
    setTallies((t) => tallyList(t, bots, known));
  }
  useEffect(
    () =>
      on<unknown>("message", (patch) => {
        if (!isRecord(patch) || !isRecord(patch.message)) return;
        const message = patch.message as unknown as Message;
        if (message.role !== "assistant") return;
        const { openBotId: open, visible: shown } = viewing.current;
        if (shown && message.bot_id === open) markRead(message.bot_id, message.created_at);
        else setTallies((t) => tallyMessage(t, message.bot_id, message.created_at));
      }),
    [markRead],
  );

  const openBot = bots?.find((b) => b.id === openBotId);
  const lastAt = openBot?.last_message_at ?? 0;
  const openCount = openBotId ? (counts[openBotId] ?? 0) : 0;
  useEffect(() => {
    if (visible && openBotId && seen.current !== null) markRead(openBotId, lastAt);
  }, [visible, openBotId, lastAt, openCount, markRead]);

  return counts;
}
