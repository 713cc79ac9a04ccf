import { useCallback, useRef, useState } from "react";
import { api } from "../../lib/api";
import { getToken } from "../../lib/token";
import type { OsOverview, TenantUsage } from "../../lib/types";
import type { Decision } from "./TrayApprovalItem";

// The panel's data from the service: the snapshot and the usage, fetched
// together; loads never overlap and need a stored sign-in.
export function useTrayData() {
  const [overview, setOverview] = useState<OsOverview | null>(null);
  const [usage, setUsage] = useState<TenantUsage | null>(null);
  const [failed, setFailed] = useState(false);
  const [decided, setDecided] = useState<ReadonlySet<string>>(() => new Set());
  const loading = useRef(false);

  const load = useCallback(async () => {
    if (loading.current || !getToken()) return;
    loading.current = true;
    try {
      const [snapshot, account] = await Promise.allSettled([api.osOverview(), api.getUsage()]);
      // A failed snapshot keeps everything shown; a failed usage keeps only the old usage.
      if (snapshot.status === "fulfilled" && snapshot.value) {
        setOverview(snapshot.value);
        if (account.status === "fulfilled" && account.value) setUsage(account.value);
        setFailed(false);
      } else {
        setFailed(true);
      }
    } finally {
      loading.current = false;
    }
  }, []);

  const decide = useCallback(
    async (id: string, decision: Decision) => {
      const without = (set: ReadonlySet<string>) => new Set([...set].filter((x) => x !== id));
      setDecided((set) => new Set(set).add(id));
      try {
        await api.osOp("decide_approval", { id, decision });
      } catch {
        setDecided(without);
      }
      await load();
    },
    [load],
  );

  return { overview, usage, failed, decided, load, decide };
}
