import { useState } from "react";
import { ApprovalCard } from "../../ui/ApprovalCard";
import type { LinkRequest } from "../protocol/acpRecords";
import type { ToolItem } from "../protocol/transcript";
import { DiffView } from "./DiffView";
import { diffStats } from "./diffStats";
import { optionActions } from "./requestOptions";
import { toolKindLabel, toolSubject } from "./toolText";

interface Props {
  request: LinkRequest;
  // further requests of the same session waiting behind this one
  queued: number;
  // the transcript's tool item of the request's tool call, for its file changes
  toolItem?: ToolItem;
  onAnswer: (optionId: string | null) => void;
}

const dismiss = [{ id: "dismiss", label: "Dispensar", kind: "secondary" as const }];

// A request of the agent in the open session: a permission with its options,
// or a request this app cannot show, which can only be dismissed.
export function RequestCard({ request, queued, toolItem, onAnswer }: Props) {
  const [showDiffs, setShowDiffs] = useState(false);
  if (request.type !== "permission")
    return (
      <ApprovalCard
        label="O agente fez um pedido"
        title="O agente fez um pedido que esta app ainda não sabe mostrar"
        description="Responde-lhe no terminal, ou dispensa-o aqui."
        actions={dismiss}
        onAction={() => onAnswer(null)}
      />
    );
  const diffs = request.diffs.length > 0 ? request.diffs : (toolItem?.diffs ?? []);
  const stats = diffStats(diffs);
  return (
    <ApprovalCard
      label="O agente pede aprovação"
      title={`O agente pede aprovação · ${toolKindLabel(request.toolKind)}`}
      meta={queued > 0 ? `+${queued} em fila` : undefined}
      actions={optionActions(request.options)}
      onAction={onAnswer}
    >
      <div className="link-request-body">
        <code className="step-detail link-subject">
          <bdi>{toolSubject(request)}</bdi>
        </code>
        {diffs.length > 0 && (
          <>
            <button
              type="button"
              className="tool-steps-summary link-diff-toggle"
              aria-expanded={showDiffs}
              onClick={() => setShowDiffs(!showDiffs)}
            >
              <span>
                {stats.files} {stats.files === 1 ? "ficheiro" : "ficheiros"}
              </span>
              <span className="text-teal">+{stats.added}</span>
              <span className="text-danger">−{stats.removed}</span>
              <span className="link-diff-toggle-verb">{showDiffs ? "Esconder" : "Ver alterações"}</span>
            </button>
            {showDiffs && diffs.map((change, i) => <DiffView key={i} change={change} />)}
          </>
        )}
      </div>
    </ApprovalCard>
  );
}
