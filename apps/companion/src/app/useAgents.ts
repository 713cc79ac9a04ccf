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
export function useAgents(tenantId: string | null): { bots: Bot[] | null; error: string | null } {
  const [bots, setBots] = useState<Bot[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef<Bot[]>([]);
  latest.current = bots ?? [];

  useEffect(() => {
    if (!tenantId) return;
    let live = true;
    void cache.loadBots(tenantId).then((cached) => {
      if (live && cached) setBots((current) => current ?? cached);
    });
    api.listBots().then(
      ({ bots: fresh }) => {
        if (!live) return;
        setBots(fresh);
        setError(null);
        void cache.saveBots(tenantId, fresh);
      },
      (err: unknown) => {
        if (live) setError(err instanceof ApiError ? err.message : "Sem ligação ao serviço. A mostrar o que estava guardado.");
      },
    );
    const stopLive = connectLive({
      onEvent: (event) => {
        setBots((current) => (current ? applyLiveEvent(current, event) : current));
        emit(event.type, event.patch);
        const notice = noticeFor(latest.current, event);
        if (notice && canNotify()) {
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

  return { bots, error };
}
