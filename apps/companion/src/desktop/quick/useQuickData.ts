import { useCallback, useState, type Dispatch, type SetStateAction } from "react";
import { api } from "../../lib/api";
import { readModelPrefs, writeModelPrefs, type ModelPrefs } from "../../lib/prefs";
import { getToken } from "../../lib/token";
import type { Approval, Bot, ModelInfo } from "../../lib/types";
import { loadUiOwner } from "../../lib/uiStore";

// A reload that brings what is already there keeps it, so a show renders nothing new.
const keepSame =
  <T>(set: Dispatch<SetStateAction<T>>) =>
  (next: T) =>
    set((last) => (JSON.stringify(last) === JSON.stringify(next) ? last : next));

// The quick window's lists from the service, each landing on its own, and
// the model preferences shared with the main window's composer.
export function useQuickData() {
  const [agents, setAgents] = useState<Bot[]>([]);
  const [approvals, setApprovals] = useState<Approval[]>([]);
  const [models, setModels] = useState<ModelInfo[]>([]);
  const [prefs, setPrefs] = useState<ModelPrefs>(readModelPrefs);

  const load = useCallback(() => {
    loadUiOwner();
    keepSame(setPrefs)(readModelPrefs());
    if (!getToken()) return;
    const quiet = () => undefined;
    api.listBots().then(({ bots }) => keepSame(setAgents)(bots), quiet);
    api.osPending().then(({ approvals: list }) => keepSame(setApprovals)(list.filter((a) => a.status === "pending")), quiet);
    api.listModels().then(keepSame(setModels), quiet);
  }, []);

  const decide = useCallback(
    (id: string, decision: "approve" | "reject") => {
      setApprovals((list) => list.filter((a) => a.id !== id));
      api.osOp("decide_approval", { id, decision }).catch(load);
    },
    [load],
  );

  const choose = useCallback((partial: Partial<ModelPrefs>) => {
    writeModelPrefs(partial);
    setPrefs(readModelPrefs());
  }, []);

  return { agents, approvals, models, prefs, load, decide, choose };
}
