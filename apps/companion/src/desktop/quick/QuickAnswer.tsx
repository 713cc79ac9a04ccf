import type { Bot } from "../../lib/types";
import { openMain } from "../bridge/commands";
import type { Phase } from "./useQuickSend";
import { ShimmerText } from "../../ui/ShimmerText";

// The reply as it streams in, its end, or what went wrong.
export function QuickAnswer({ phase, shown, replying }: { phase: Phase; shown: Bot | null; replying: Bot | null }) {
  if (phase.kind === "idle") return null;
  return (
    <div className="mx-4 mb-3 rounded-xl border border-line bg-white/[0.02] px-3.5 py-3" aria-live="polite">
      {phase.kind === "error" ? (
        <p role="alert" className="text-[13px] text-danger">
          {phase.message}
        </p>
      ) : phase.kind === "working" && !phase.text ? (
        <ShimmerText as="p" className="text-[13px]" text={`${shown?.name ?? "O Zel"} está a pensar…`} />
      ) : (
        <p
          data-selectable
          data-testid="quick-answer"
          className="max-h-[320px] overflow-y-auto whitespace-pre-wrap text-[13.5px] leading-relaxed text-fg"
        >
          {phase.text}
        </p>
      )}
      {phase.kind === "done" && (
        <button type="button" className="zel-link mt-2 text-[12.5px]" onClick={() => openMain(replying?.id ?? null)}>
          Abrir a conversa
        </button>
      )}
    </div>
  );
}
