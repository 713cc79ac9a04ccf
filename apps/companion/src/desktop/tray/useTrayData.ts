import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../lib/api";
import { getToken, onTokenDropped } from "../../lib/token";
import type { OsOverview, TenantUsage } from "../../lib/types";
import { decideFailureText } from "../decideFailure";
import type { Decision } from "./TrayApprovalItem";

// The panel's data from the service: the snapshot and the usage, fetched
// together; loads never overlap and need a stored sign-in. When the stored
// sign-in goes, everything of the account that left goes at once.
export function useTrayData() {
  const [overview, setOverview] = useState<OsOverview | null>(null);
  const [usage, setUsage] = useState<TenantUsage | null>(null);
  const [failed, setFailed] = useState(false);
  const [decided, setDecided] = useState<ReadonlySet<string>>(() => new Set());
  const [decideError, setDecideError] = useState<string | null>(null);
  const loading = useRef(false);
  // bumped by a sign-out: what was asked for before it lands nowhere
  const account = useRef(0);

  const load = useCallback(async () => {
    if (loading.current || !getToken()) return;
    const asked = account.current;
    loading.current = true;
    try {
      const [snapshot, spent] = await Promise.allSettled([api.osOverview(), api.getUsage()]);
      if (asked !== account.current) return;
      // A failed snapshot keeps everything shown; a failed usage keeps only the old usage.
      if (snapshot.status === "fulfilled" && snapshot.value) {
        setOverview(snapshot.value);
        if (spent.status === "fulfilled" && spent.value) setUsage(spent.value);
        setFailed(false);
      } else {
        setFailed(true);
      }
    } finally {
      if (asked === account.current) loading.current = false;
    }
  }, []);

  useEffect(
    () =>
      onTokenDropped(() => {
        account.current += 1;
        loading.current = false;
        setOverview(null);
        setUsage(null);
        setFailed(false);
        setDecided(new Set());
        setDecideError(null);
      }),
    [],
  );

  const decide = useCallback(
    async (id: string, decision: Decision) => {
      const asked = account.current;
      const without = (set: ReadonlySet<string>) => new Set([...set].filter((x) => x !== id));
      setDecided((set) => new Set(set).add(id));
      setDecideError(null);
      try {
        await api.osOp("decide_approval", { id, decision });
      } catch (error) {
        if (asked !== account.current) return;
        setDecided(without);
        setDecideError(decideFailureText(error));
      }
      await load();
    },
    [load],
  );

  const clearDecideError = useCallback(() => setDecideError(null), []);

  return { overview, usage, failed, decided, decideError, clearDecideError, load, decide };
}
