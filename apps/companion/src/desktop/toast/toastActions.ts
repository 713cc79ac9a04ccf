// A toast as its card reads it, and its buttons as the tray actions the shell
// carries out with the main window.
import type { Notice } from "../../lib/notices";
import type { ToastAction } from "../../ui/ToastCard";
import type { TrayActionId } from "../bridge/shellCommands";
import type { ToastPayload } from "../bridge/types";

const text = (v: unknown): string | undefined => (typeof v === "string" ? v : undefined);

// The shell makes the id; the extra fields come from the caller of `notify`.
export function toNotice(p: ToastPayload): Notice {
  return {
    id: String(p.id),
    title: text(p.title) ?? "",
    body: text(p.body) ?? "",
    botId: text(p.botId) ?? null,
    kind: text(p.kind),
    approvalId: text(p.approvalId),
    seed: text(p.seed),
    color: text(p.color),
  };
}

export function toastTrayAction(toast: Pick<Notice, "approvalId" | "botId">, action: ToastAction): TrayActionId | null {
  const approval = toast.approvalId;
  switch (action) {
    case "view":
      return approval !== undefined ? `approval-open:${approval}` : null;
    case "approve":
      return approval !== undefined ? `approve:${approval}` : null;
    case "reject":
      return approval !== undefined ? `reject:${approval}` : null;
    case "open":
      return toast.botId ? `bot:${toast.botId}` : null;
  }
}
