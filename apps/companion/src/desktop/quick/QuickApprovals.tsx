import { requesterName } from "../../lib/approvalText";
import type { Approval } from "../../lib/types";

interface Props {
  approvals: Approval[];
  // why the last decision did not go through
  error: string | null;
  onDecide: (id: string, decision: "approve" | "reject") => void;
}

const small = "!h-7 !rounded-lg !px-2.5 !text-[12px]";

// The approvals that wait for the user, decided right here.
export function QuickApprovals({ approvals, error, onDecide }: Props) {
  if (approvals.length === 0 && !error) return null;
  return (
    <div className="px-4 pb-3">
      {approvals.length > 0 && <p className="zel-caption mb-1">À tua espera</p>}
      {error && (
        <p role="alert" className="text-[12.5px] text-danger">
          {error}
        </p>
      )}
      {approvals.map((a) => (
        <div key={a.id} className="flex items-center gap-2 py-1">
          <p className="min-w-0 flex-1 truncate text-[12.5px] text-soft">
            <b className="font-semibold text-fg">{requesterName(a)}</b> {a.reason}
          </p>
          <button type="button" className={`zel-btn-quiet ${small} hover:!text-danger`} onClick={() => onDecide(a.id, "reject")}>
            Recusar
          </button>
          <button type="button" className={`zel-btn-primary ${small}`} onClick={() => onDecide(a.id, "approve")}>
            Aprovar
          </button>
        </div>
      ))}
    </div>
  );
}
