import { useEffect, useState } from "react";
import { api } from "../lib/api";
import { ApiError } from "../lib/apiError";
import { cache } from "../lib/cache";
import type { Bot } from "../lib/types";

// The agent list: shown from the cache at once, then from the service.
// A failed call keeps what was shown and says why.
export function useAgents(tenantId: string | null): { bots: Bot[] | null; error: string | null } {
  const [bots, setBots] = useState<Bot[] | null>(null);
  const [error, setError] = useState<string | null>(null);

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
    return () => {
      live = false;
    };
  }, [tenantId]);

  return { bots, error };
}
