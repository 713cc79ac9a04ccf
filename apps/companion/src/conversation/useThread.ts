import { useCallback, useSyncExternalStore } from "react";
import { pendingActivity, subscribeActivity, subscribeThread, threadState, type ThreadState } from "./threadStore";

export function useThread(botId: string): ThreadState {
  const subscribe = useCallback((l: () => void) => subscribeThread(botId, l), [botId]);
  return useSyncExternalStore(subscribe, () => threadState(botId));
}

// Only the activity of the open conversation's reply: changes a few times per run.
export function usePendingActivity(botId: string | null): string | null {
  return useSyncExternalStore(subscribeActivity, () => pendingActivity(botId));
}
