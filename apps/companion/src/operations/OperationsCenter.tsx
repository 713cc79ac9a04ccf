import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../lib/api";
import { ApiError } from "../lib/apiError";
import { on } from "../lib/bus";
import { DialogHeader } from "../ui/DialogHeader";
import { useEscapeLayer } from "../ui/escapeLayers";
import { useModalFocus } from "../ui/modalFocus";
import { Note } from "../ui/Note";
import { PendingApprovals } from "./PendingApprovals";
import { overviewView, type OverviewView } from "./overview";
import { OpenSignals, OpenTasks, TeamHealth, WorkingAgents } from "./OverviewSections";
import { ShimmerText } from "../ui/ShimmerText";

export interface OperationsCenterProps {
  onClose(): void;
  onOpenBot(botId: string): void;
}

const messageOf = (error: unknown) => (error instanceof ApiError ? error.message : "Sem ligação ao serviço.");

// The team at a glance over the main screen: who works on what, open tasks,
// what waits for the user, open signals and the team's health. It reloads on
// every operations change the live events announce.
export function OperationsCenter({ onClose, onOpenBot }: OperationsCenterProps) {
  const [view, setView] = useState<OverviewView | null>(null);
  const [error, setError] = useState<string | null>(null);
  // approvals being decided, or decided, leave the list before the service says so
  const [leaving, setLeaving] = useState<ReadonlySet<string>>(new Set());

  const load = useCallback(() => {
    let live = true;
    api.osOverview().then(
      (overview) => {
        if (!live) return;
        setView(overviewView(overview));
        setError(null);
      },
      (err: unknown) => live && setError(messageOf(err)),
    );
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    const stops: (() => void)[] = [load()];
    const stopOs = on("os", () => stops.push(load()));
    return () => {
      stopOs();
      stops.forEach((stop) => stop());
    };
  }, [load]);

  const dialog = useRef<HTMLDivElement>(null);
  useEscapeLayer(dialog, onClose);
  useModalFocus(dialog);

  const decide = (id: string, decision: "approve" | "reject") => {
    setLeaving((set) => new Set([...set, id]));
    api.osOp("decide_approval", { id, decision }).then(
      () => setError(null),
      (err: unknown) => {
        setLeaving((set) => new Set([...set].filter((x) => x !== id)));
        setError(`Não foi possível decidir: ${messageOf(err)}`);
      },
    );
  };

  const approvals = view?.approvals.filter((a) => !leaving.has(a.id)) ?? [];
  const nowSeconds = Date.now() / 1000;
  return (
    <div className="fixed inset-0 z-40 flex justify-end bg-black/45 backdrop-blur-[2px]">
      <div
        ref={dialog}
        role="dialog"
        aria-modal="true"
        aria-label="Centro de operações"
        tabIndex={-1}
        data-screen="operations"
        className="flex h-full w-[min(720px,100%)] flex-col border-l border-line bg-night"
        style={{ boxShadow: "var(--shadow-float)" }}
      >
        <DialogHeader title="Centro de operações" onClose={onClose} drag />
        <div className="min-h-0 flex-1 space-y-4 overflow-y-auto p-5">
          {error && <Note kind="error">{error}</Note>}
          {!view && !error && <ShimmerText as="p" className="zel-caption" text="A carregar…" />}
          {view && (
            <>
              <PendingApprovals approvals={approvals} onDecide={decide} onOpenBot={onOpenBot} />
              <WorkingAgents working={view.working} onOpenBot={onOpenBot} />
              <OpenTasks tasks={view.tasks} nowSeconds={nowSeconds} />
              <OpenSignals signals={view.signals} />
              <TeamHealth health={view.health} />
            </>
          )}
        </div>
      </div>
    </div>
  );
}
