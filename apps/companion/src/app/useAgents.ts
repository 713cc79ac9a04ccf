import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../lib/api";
import { ApiError } from "../lib/apiError";
import { nextDelay } from "../lib/backoff";
import { emit } from "../lib/bus";
import { cache } from "../lib/cache";
import { connectLive, LIVE_FIRST_DELAY_MS, LIVE_MAX_DELAY_MS } from "../lib/live";
import { publishNotice } from "../lib/notices";
import { canNotify } from "../lib/notifyPrefs";
import { playSound } from "../lib/sounds";
import type { Bot } from "../lib/types";
import { applyLiveEvent, noticeFor } from "./liveAgents";

export const OFFLINE_TEXT = "Sem ligação ao serviço.";
export const OFFLINE_CACHED_TEXT = "Sem ligação ao serviço. A mostrar o que estava guardado.";

export interface Agents {
  bots: Bot[] | null;
  attention: number;
  error: string | null;
  // loads the list again at once
  retry: () => void;
}

// The agent list: shown from the cache at once, then from the service, then
// kept current by the live events, each of which is also passed on to the
// page as "kalvo:" + its type. A failed call keeps what was shown, says why,
// and tries again by itself: after a back-off, and at once when the page
// comes back into view or the browser is online again.
// A reply in the conversation the user is looking at raises no page toast.
export function useAgents(tenantId: string | null, isViewing: (botId: string) => boolean = () => false): Agents {
  const [bots, setBots] = useState<Bot[] | null>(null);
  const [attention, setAttention] = useState(0);
  // the service's message, or null for no answer at all
  const [failure, setFailure] = useState<{ message: string | null } | null>(null);
  const latest = useRef<Bot[]>([]);
  latest.current = bots ?? [];
  const viewing = useRef(isViewing);
  viewing.current = isViewing;
  const loadNow = useRef<() => void>(() => {});

  useEffect(() => {
    if (!tenantId) return;
    let live = true;
    let delay = LIVE_FIRST_DELAY_MS;
    let retry: ReturnType<typeof setTimeout> | undefined;
    void cache.loadBots(tenantId).then((cached) => {
      if (live && cached) setBots((current) => current ?? cached);
    });
    const load = () => {
      clearTimeout(retry);
      retry = undefined;
      return api.listBots().then(
        ({ bots: fresh, attention: waiting }) => {
          if (!live) return;
          delay = LIVE_FIRST_DELAY_MS;
          setBots(fresh);
          setAttention(waiting);
          setFailure(null);
          void cache.saveBots(tenantId, fresh);
        },
        (err: unknown) => {
          if (!live) return;
          setFailure({ message: err instanceof ApiError ? err.message : null });
          clearTimeout(retry);
          retry = setTimeout(load, delay);
          delay = nextDelay(delay, LIVE_MAX_DELAY_MS);
        },
      );
    };
    loadNow.current = () => void load();
    const comeBack = () => {
      if (retry !== undefined && document.visibilityState === "visible") void load();
    };
    document.addEventListener("visibilitychange", comeBack);
    window.addEventListener("online", comeBack);
    void load();
    const stopLive = connectLive({
      onEvent: (event) => {
        setBots((current) => (current ? applyLiveEvent(current, event) : current));
        // the attention count comes with the list: an approval made or decided changes it
        if (event.type === "os") void load();
        emit(event.type, event.patch);
        const notice = noticeFor(latest.current, event);
        if (notice && notice.botId && !viewing.current(notice.botId) && canNotify()) {
          publishNotice(notice);
          playSound("message");
        }
      },
    });
    return () => {
      live = false;
      clearTimeout(retry);
      loadNow.current = () => {};
      document.removeEventListener("visibilitychange", comeBack);
      window.removeEventListener("online", comeBack);
      stopLive();
    };
  }, [tenantId]);

  const retry = useCallback(() => loadNow.current(), []);
  const error = failure && (failure.message ?? (bots ? OFFLINE_CACHED_TEXT : OFFLINE_TEXT));
  return { bots, attention, error, retry };
}
