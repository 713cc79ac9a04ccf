import { memo, useState } from "react";
import { ThinkingOrb } from "../identity/ThinkingOrb";
import type { Step } from "../lib/types";
import { Icon } from "../ui/Icon";
import { stepValue } from "./format";
import { ShimmerText } from "../ui/ShimmerText";

const isRunning = (s: Step) => s.status === "running" || s.status === "pending";
const isFailed = (s: Step) => s.status === "error" || s.status === "failed";

function summary(steps: Step[]): string {
  const running = steps.find(isRunning);
  if (running) return running.name;
  const failed = steps.filter(isFailed).length;
  const base = steps.length === 1 ? steps[0]!.name : `${steps.length} passos`;
  return failed ? `${base} · ${failed} com erro` : base;
}

// The tools an agent used for a reply, folded into one line until opened.
export const ToolSteps = memo(function ToolSteps({ steps }: { steps: Step[] }) {
  const [open, setOpen] = useState(false);
  const [shown, setShown] = useState<string | null>(null);
  if (steps.length === 0) return null;
  const running = steps.some(isRunning);
  return (
    <div className="tool-steps">
      <button type="button" className="tool-steps-summary" aria-expanded={open} onClick={() => setOpen(!open)}>
        {running ? <ThinkingOrb state="working" size={14} /> : <Icon name="tool" className="size-3.5 text-muted" />}
        <ShimmerText on={running} text={summary(steps)} />
        <Icon name={open ? "chevronDown" : "chevronRight"} className="size-3.5 opacity-60" />
      </button>
      {open && (
        <ul className="mt-1.5 space-y-1 border-l border-line pl-3">
          {steps.map((step) => {
            const output = stepValue(step.output);
            const input = stepValue(step.input);
            const detail = shown === step.id;
            return (
              <li key={step.id} className="text-[12.5px]">
                <button
                  type="button"
                  className="flex items-center gap-2 text-left text-soft hover:text-fg"
                  aria-expanded={detail}
                  onClick={() => setShown(detail ? null : step.id)}
                >
                  <span className={`step-mark step-mark-${isRunning(step) ? "running" : isFailed(step) ? "error" : "done"}`} />
                  <span className="font-mono text-[12px]">{step.name}</span>
                  {isFailed(step) && <span className="text-danger">com erro</span>}
                </button>
                {detail && (input || output) && (
                  <div className="mt-1 space-y-1">
                    {input && <pre className="step-detail">{input}</pre>}
                    {output && <pre className="step-detail">{output}</pre>}
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
});
