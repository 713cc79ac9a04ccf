import { memo, useCallback, useEffect, useState } from "react";
import { api } from "../lib/api";
import { on } from "../lib/bus";
import { parseJsonText } from "../lib/jsonText";
import { isRecord } from "../lib/isRecord";
import type { Approval } from "../lib/types";
import { ApprovalCard } from "../ui/ApprovalCard";
import { Note } from "../ui/Note";
import { serviceErrorText } from "../lib/serviceError";

const question = (a: Approval): string | null => {
  const payload = parseJsonText<unknown>(a.payload, {});
  return isRecord(payload) && typeof payload.question === "string" ? payload.question : null;
};

// What this agent waits for from the user, answered here in the chat.
export const AgentApprovals = memo(function AgentApprovals({ botId }: { botId: string }) {
  const [approvals, setApprovals] = useState<Approval[]>([]);
  const [error, setError] = useState<string | null>(null);

  const load = useCallback(() => {
    let live = true;
    api.osPending().then(
      ({ approvals: list }) => live && setApprovals(list.filter((a) => a && a.status === "pending" && a.requested_by === botId)),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [botId]);

  useEffect(() => {
    const stopFirst = load();
    let stopLast: () => void = () => undefined;
    const stopBus = on("os", () => {
      stopLast();
      stopLast = load();
    });
    return () => {
      stopFirst();
      stopLast();
      stopBus();
    };
  }, [load]);

  const decide = async (approval: Approval, decision: string) => {
    setError(null);
    setApprovals((list) => list.filter((a) => a.id !== approval.id));
    try {
      await api.osOp("decide_approval", { id: approval.id, decision });
    } catch (err) {
      setError(serviceErrorText(err));
      setApprovals((list) => (list.some((a) => a.id === approval.id) ? list : [approval, ...list]));
    }
  };

  if (approvals.length === 0 && !error) return null;
  return (
    <div className="mt-5 space-y-3">
      {error && <Note kind="error">{error}</Note>}
      {approvals.map((a) => {
        const asked = a.entity_type === "question" ? question(a) : null;
        return asked !== null ? (
          <ApprovalCard
            key={a.id}
            title={`${a.requested_by_name ?? "Um Zel"} pergunta`}
            description={asked}
            meta="Responde-lhe aqui em baixo."
          />
        ) : (
          <ApprovalCard
            key={a.id}
            title={a.reason || "Pede autorização para avançar"}
            description={a.action ? <code className="text-[12px]">{a.action}</code> : undefined}
            actions={[
              { id: "reject", label: "Recusar", kind: "danger" },
              { id: "approve", label: "Aprovar", kind: "primary" },
            ]}
            onAction={(id) => void decide(a, id)}
          />
        );
      })}
    </div>
  );
});
