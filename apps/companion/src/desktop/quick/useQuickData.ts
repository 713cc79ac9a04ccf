import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from "react";
import { api } from "../../lib/api";
import { readModelPrefs, writeModelPrefs, type ModelPrefs } from "../../lib/prefs";
import { getToken, onTokenDropped } from "../../lib/token";
import type { Approval, Bot, ModelInfo } from "../../lib/types";
import { loadUiOwner } from "../../lib/uiStore";
import { decideFailureText } from "../decideFailure";

// A reload that brings what is already there keeps it, so a show renders nothing new.
const keepSame =
  <T>(set: Dispatch<SetStateAction<T>>) =>
  (next: T) =>
    set((last) => (JSON.stringify(last) === JSON.stringify(next) ? last : next));

// The quick window's lists from the service, each landing on its own, and
// the model preferences shared with the main window's composer. When the
// stored sign-in goes, the lists of the account that left go at once.
export function useQuickData() {
  const [agents, setAgents] = useState<Bot[]>([]);
  const [approvals, setApprovals] = useState<Approval[]>([]);
  const [models, setModels] = useState<ModelInfo[]>([]);
  const [prefs, setPrefs] = useState<ModelPrefs>(readModelPrefs);
  const [decideError, setDecideError] = useState<string | null>(null);
  // bumped by a sign-out: what was asked for before it lands nowhere
  const account = useRef(0);

  const load = useCallback(() => {
    loadUiOwner();
    keepSame(setPrefs)(readModelPrefs());
    if (!getToken()) return;
    const asked = account.current;
    const land =
      <T>(set: (value: T) => void) =>
      (value: T) => {
        if (asked === account.current) set(value);
      };
    const quiet = () => undefined;
    api.listBots().then(
      land(({ bots }) => keepSame(setAgents)(bots)),
      quiet,
    );
    api.osPending().then(
      land(({ approvals: list }) => keepSame(setApprovals)(list.filter((a) => a.status === "pending"))),
      quiet,
    );
    api.listModels().then(land(keepSame(setModels)), quiet);
  }, []);

  useEffect(
    () =>
      onTokenDropped(() => {
        account.current += 1;
        setAgents([]);
        setApprovals([]);
        setModels([]);
        setDecideError(null);
      }),
    [],
  );

  const decide = useCallback(
    (id: string, decision: "approve" | "reject") => {
      const asked = account.current;
      setApprovals((list) => list.filter((a) => a.id !== id));
      setDecideError(null);
      api.osOp("decide_approval", { id, decision }).catch((error: unknown) => {
        if (asked !== account.current) return;
        setDecideError(decideFailureText(error));
        load();
      });
    },
    [load],
  );

  const clearDecideError = useCallback(() => setDecideError(null), []);

  const choose = useCallback((partial: Partial<ModelPrefs>) => {
    writeModelPrefs(partial);
    setPrefs(readModelPrefs());
  }, []);

  return { agents, approvals, models, prefs, decideError, clearDecideError, load, decide, choose };
}
