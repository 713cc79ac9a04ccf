import { useState } from "react";
import { ThinkingOrb } from "../../identity/ThinkingOrb";
import { Icon } from "../../ui/Icon";
import { markOutput } from "../../lib/text";
import type { ToolItem } from "../protocol/transcript";
import { DiffView } from "./DiffView";
import { toolGroupSummary, toolIsActive, toolKindLabel, toolSubject } from "./toolText";
import { ShimmerText } from "../../ui/ShimmerText";

const markOf = (item: ToolItem) => (toolIsActive(item) ? "running" : item.status === "failed" ? "error" : "done");

function ToolRow({ item }: { item: ToolItem }) {
  return (
    <>
      <span className={`step-mark step-mark-${markOf(item)} shrink-0`} aria-hidden="true" />
      <span className="shrink-0">{toolKindLabel(item.toolKind)}</span>
      <bdi className="link-tool-subject">{toolSubject(item)}</bdi>
      {item.status === "failed" && <span className="shrink-0 text-danger">com erro</span>}
    </>
  );
}

// A run of tool calls folded into one line; opened, one call at a time shows
// its file changes and output.
export function ToolGroup({ items }: { items: ToolItem[] }) {
  const [open, setOpen] = useState(false);
  const [shown, setShown] = useState<string | null>(null);
  const running = items.some(toolIsActive);
  const failed = items.some((item) => item.status === "failed");
  const { lead, subject, tail } = toolGroupSummary(items);
  return (
    <div className="tool-steps link-tools">
      <button type="button" className="tool-steps-summary max-w-full" aria-expanded={open} onClick={() => setOpen(!open)}>
        {running ? (
          <ThinkingOrb state="working" size={14} />
        ) : failed ? (
          <span className="step-mark step-mark-error shrink-0" aria-hidden="true" />
        ) : (
          <Icon name="tool" className="size-3.5 shrink-0 text-muted" />
        )}
        {/* the light's copy isolates the subject as <bdi> does, so it falls on the same glyphs */}
        <ShimmerText
          on={running}
          className="min-w-0 truncate"
          text={subject ? `${lead}\u2068${subject}\u2069${tail}` : lead + tail}
        >
          {lead}
          {subject && <bdi>{subject}</bdi>}
          {tail}
        </ShimmerText>
        <Icon name={open ? "chevronDown" : "chevronRight"} className="size-3.5 shrink-0 opacity-60" />
      </button>
      {open && (
        <ul className="mt-1.5 space-y-1 border-l border-line pl-3">
          {items.map((item) => {
            const openable = item.output !== "" || item.diffs.length > 0;
            const detail = openable && shown === item.id;
            return (
              <li key={item.id} className="text-[12.5px]">
                {openable ? (
                  <button
                    type="button"
                    className="link-tool-row hover:text-fg"
                    aria-expanded={detail}
                    onClick={() => setShown(detail ? null : item.id)}
                  >
                    <ToolRow item={item} />
                  </button>
                ) : (
                  <div className="link-tool-row">
                    <ToolRow item={item} />
                  </div>
                )}
                {detail && (
                  <div className="mt-1 space-y-1.5">
                    {item.diffs.map((change, i) => (
                      <DiffView key={i} change={change} />
                    ))}
                    {item.output && <pre className="step-detail link-tool-output">{markOutput(item.output)}</pre>}
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
