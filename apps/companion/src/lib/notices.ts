import { emit, on } from "./bus";
import type { NotificationKind } from "./notifyPrefs";

// An in-page notice or toast.
export interface Notice {
  id: string;
  title: string;
  body: string;
  botId?: string | null;
  kind?: NotificationKind | (string & {});
  approvalId?: string;
  seed?: string;
  color?: string;
}

export function publishNotice(notice: Notice): void {
  emit("notice", notice);
}

export function onNotice(handler: (notice: Notice) => void): () => void {
  return on<Notice>("notice", handler);
}

export function pageHasFocus(): boolean {
  try {
    return document.visibilityState === "visible" && document.hasFocus();
  } catch {
    return false;
  }
}
