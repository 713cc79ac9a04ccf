import { isQuestion, requesterName } from "../../lib/approvalText";
import type { Approval } from "../../lib/types";
import { trayAction } from "../bridge/commands";
import { formatAgo } from "./trayFormat";

export type Decision = "approve" | "reject";

const small = "!h-7 !rounded-lg !px-2.5 !text-[12px]";

// One approval or question waiting for the user.
export function TrayApprovalItem({
  approval,
  now,
  onDecide,
}: {
  approval: Approval;
  now: number;
  onDecide: (d: Decision) => void;
}) {
  const open = () => trayAction(`approval-open:${approval.id}`);
  return (
    <div className="rounded-xl border border-line bg-white/[0.025] px-3 py-2.5">
      <p className="truncate text-[11.5px] text-muted">
        {requesterName(approval)} · {formatAgo(approval.created_at, now)}
      </p>
      <p className="mt-0.5 line-clamp-2 text-[12.5px] leading-snug text-fg">{approval.reason || approval.action}</p>
      <div className="mt-2 flex justify-end gap-1.5">
        {isQuestion(approval) ? (
          <button type="button" className={`zel-btn-primary ${small}`} onClick={open}>
            Responder
          </button>
        ) : (
          <>
            <button type="button" className={`zel-btn-quiet ${small}`} onClick={open}>
              Ver
            </button>
            <button type="button" className={`zel-btn-quiet ${small} hover:!text-danger`} onClick={() => onDecide("reject")}>
              Recusar
            </button>
            <button type="button" className={`zel-btn-primary ${small}`} onClick={() => onDecide("approve")}>
              Aprovar
            </button>
          </>
        )}
      </div>
    </div>
  );
}
