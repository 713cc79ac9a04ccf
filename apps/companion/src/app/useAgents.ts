import { useEffect, useRef, useState } from "react";
import { api } from "../lib/api";
import { ApiError } from "../lib/apiError";
import { emit } from "../lib/bus";
import { cache } from "../lib/cache";
import { connectLive } from "../lib/live";
import { publishNotice } from "../lib/notices";
import { canNotify } from "../lib/notifyPrefs";
import { playSound } from "../lib/sounds";
import type { Bot } from "../lib/types";
import { applyLiveEvent, noticeFor } from "./liveAgents";

// The agent list: shown from the cache at once, then from the service, then
// kept current by the live events, each of which is also passed on to the
// page as "kalvo:" + its type. A failed call keeps what was shown and says why.
// A reply in the conversation the user is looking at raises no page toast.
export function useAgents(
  tenantId: string | null,
  isViewing: (botId: string) => boolean = () => false,
): { bots: Bot[] | null; attention: number; error: string | null } {
  const [bots, setBots] = useState<Bot[] | null>(null);
  const [attention, setAttention] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef<Bot[]>([]);
  latest.current = bots ?? [];
  const viewing = useRef(isViewing);
  viewing.current = isViewing;

  useEffect(() => {
    if (!tenantId) return;
    let live = true;
    void cache.loadBots(tenantId).then((cached) => {
      if (live && cached) setBots((current) => current ?? cached);
    });
    const load = () =>
      api.listBots().then(
        ({ bots: fresh, attention: waiting }) => {
          if (!live) return;
          setBots(fresh);
          setAttention(waiting);
          setError(null);
          void cache.saveBots(tenantId, fresh);
        },
        (err: unknown) => {
          if (live) setError(err instanceof ApiError ? err.message : "Sem ligação ao serviço. A mostrar o que estava guardado.");
        },
      );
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
      stopLive();
    };
  }, [tenantId]);

  return { bots, attention, error };
}
