import { memo } from "react";
import { MarkdownText } from "../../markdown/MarkdownText";
import { PlanCard } from "../../ui/PlanCard";
import type { TranscriptGroup } from "./groupTranscript";
import { planCardItems } from "./planItems";
import { ThoughtDisclosure } from "./ThoughtDisclosure";
import { ToolGroup } from "./ToolGroup";

interface Props {
  group: TranscriptGroup;
  // the last group of a running turn, still growing
  live: boolean;
}

function GroupView({ group, live }: Props) {
  if (group.kind === "tools") return <ToolGroup items={group.items} />;
  const item = group.item;
  switch (item.kind) {
    case "user":
      return (
        <div className="flex justify-end">
          <p className="user-bubble" data-selectable>
            <span className="sr-only">Tu: </span>
            {item.text}
          </p>
        </div>
      );
    case "agent":
      return <MarkdownText text={item.text} live={live} />;
    case "thought":
      return <ThoughtDisclosure text={item.text} />;
    // A line of the transcript, not an alert: reopening a session must not
    // announce its old failures again.
    case "notice":
      return <p className="zel-note-error">{item.text}</p>;
    case "plan":
      return item.entries.length > 0 ? <PlanCard title="Plano" items={planCardItems(item.entries)} /> : null;
  }
}

// The reducer keeps the objects of unchanged items while grouping makes new
// group objects every time, so groups are compared by their items.
function sameItems({ group: a, live }: Props, { group: b, live: still }: Props): boolean {
  if (live !== still) return false;
  if (a.kind === "single") return b.kind === "single" && a.item === b.item;
  if (b.kind === "single") return false;
  return a.items.length === b.items.length && a.items.every((item, i) => item === b.items[i]);
}

// One group of an open Link session's transcript, drawn by its kind.
export const TranscriptGroupView = memo(GroupView, sameItems);
