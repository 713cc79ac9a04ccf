import { approvalAsk, approvalLine, isQuestion, requesterName } from "../lib/approvalText";
import type { Approval } from "../lib/types";
import { Card, CardTitle } from "../ui/Card";
import { PrimaryButton } from "../ui/PrimaryButton";

interface Props {
  approvals: Approval[];
  onDecide: (id: string, decision: "approve" | "reject") => void;
  onOpenBot: (botId: string) => void;
}

// What waits for the user: decisions with their two buttons; a question is
// answered in the asking agent's conversation.
export function PendingApprovals({ approvals, onDecide, onOpenBot }: Props) {
  return (
    <Card>
      <CardTitle>À tua espera</CardTitle>
      {approvals.length === 0 && <p className="zel-caption">Nada à tua espera.</p>}
      <ul className="divide-y divide-line">
        {approvals.map((a) => {
          const line = approvalLine(a);
          const name = requesterName(a);
          return (
            <li key={a.id} aria-label={line} className="flex items-center gap-3 py-3">
              <div className="min-w-0 flex-1">
                <p className="text-[13.5px] text-fg">{approvalAsk(a) || "—"}</p>
                <p className="zel-caption">
                  {name} · {isQuestion(a) ? "pergunta" : "pede aprovação"}
                </p>
              </div>
              {isQuestion(a) ? (
                a.requested_by && (
                  <button type="button" className="zel-btn-quiet" onClick={() => onOpenBot(a.requested_by!)}>
                    Responder
                  </button>
                )
              ) : (
                <div className="flex shrink-0 gap-2">
                  <button type="button" className="zel-btn-quiet" onClick={() => onDecide(a.id, "reject")}>
                    Recusar
                  </button>
                  <PrimaryButton onClick={() => onDecide(a.id, "approve")}>Aprovar</PrimaryButton>
                </div>
              )}
            </li>
          );
        })}
      </ul>
    </Card>
  );
}
