import { CrystalFace } from "../identity/CrystalFace";
import type { Notice } from "../lib/notices";

export type ToastAction = "view" | "reject" | "approve" | "open";

interface Props {
  toast: Notice;
  onAction: (action: ToastAction) => void;
  onDismiss: () => void;
  onHold?: (held: boolean) => void;
  // The toast window draws the card with a shadow that fits in its margin, and opaque: its
  // view paints each change over the last frame.
  framed?: boolean;
}

export function toastButtons(toast: Notice): { action: ToastAction; label: string; primary?: boolean; danger?: boolean }[] {
  if (toast.kind === "approval" && toast.approvalId)
    return [
      { action: "view", label: "Ver" },
      { action: "reject", label: "Recusar", danger: true },
      { action: "approve", label: "Aprovar", primary: true },
    ];
  if (toast.kind === "question" && toast.approvalId) return [{ action: "view", label: "Responder", primary: true }];
  return toast.botId ? [{ action: "open", label: "Abrir" }] : [];
}

const PAGE_LOOK = { boxShadow: "var(--shadow-float)", background: "rgb(17 18 24 / 0.96)" };
const WINDOW_LOOK = { boxShadow: "0 2px 6px -2px rgb(0 0 0 / 0.6)", background: "rgb(17 18 24)" };

export function ToastCard({ toast, onAction, onDismiss, onHold, framed = false }: Props) {
  const buttons = toastButtons(toast);
  return (
    <div
      className="zel-card flex w-full gap-3 p-3.5 pr-3"
      style={framed ? WINDOW_LOOK : PAGE_LOOK}
      onPointerEnter={() => onHold?.(true)}
      onPointerLeave={() => onHold?.(false)}
    >
      <div className="shrink-0 pt-0.5">
        <CrystalFace
          seed={toast.seed || toast.botId || toast.id}
          color={toast.color || "#7a6cff"}
          state={toast.kind === "message" ? "listening" : "idle"}
          size={36}
        />
      </div>
      <div className="min-w-0 flex-1">
        <div className="flex items-start gap-2">
          <p className="min-w-0 flex-1 truncate text-[13.5px] font-semibold text-fg">{toast.title}</p>
          <button
            type="button"
            aria-label="Fechar"
            onClick={onDismiss}
            className="-mr-0.5 -mt-1 flex size-6 shrink-0 items-center justify-center rounded-md text-[17px] leading-none text-faint transition-colors hover:bg-white/5 hover:text-fg"
          >
            ×
          </button>
        </div>
        <p className="mt-0.5 line-clamp-3 text-[13px] leading-snug text-muted">{toast.body}</p>
        {buttons.length > 0 && (
          <div className="mt-2.5 flex justify-end gap-1.5">
            {buttons.map((b) => (
              <button
                key={b.action}
                type="button"
                onClick={() => onAction(b.action)}
                className={
                  b.primary
                    ? "zel-btn-primary !h-7 !rounded-lg !px-3 !text-[12.5px]"
                    : `zel-btn-quiet !h-7 !rounded-lg !px-3 !text-[12.5px] ${b.danger ? "hover:!text-danger" : ""}`
                }
              >
                {b.label}
              </button>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
