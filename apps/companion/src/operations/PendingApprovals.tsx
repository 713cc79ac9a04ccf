import { useRef } from "react";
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
  const list = useRef<HTMLUListElement>(null);
  // A decision leaves the list at once: the focus on its button goes on to the
  // same button of the next decision (else the previous one), not out of the dialog.
  const decide = (id: string, decision: "approve" | "reject") => {
    const active = document.activeElement;
    const item = active instanceof HTMLElement ? active.closest("li") : null;
    if (item && list.current?.contains(item)) {
      const other = item.nextElementSibling ?? item.previousElementSibling;
      const buttons = [...(other?.querySelectorAll("button") ?? [])];
      const target = buttons.find((b) => b.textContent === active!.textContent) ?? buttons[0];
      (target ?? item.closest<HTMLElement>("[role=dialog]"))?.focus();
    }
    onDecide(id, decision);
  };
  return (
    <Card>
      <CardTitle>À tua espera</CardTitle>
      {approvals.length === 0 && <p className="zel-caption">Nada à tua espera.</p>}
      <ul ref={list} className="divide-y divide-line">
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
                  <button type="button" className="zel-btn-quiet" onClick={() => decide(a.id, "reject")}>
                    Recusar
                  </button>
                  <PrimaryButton onClick={() => decide(a.id, "approve")}>Aprovar</PrimaryButton>
                </div>
              )}
            </li>
          );
        })}
      </ul>
    </Card>
  );
}
