// A plan of the agent as the checklist card draws it.
import { markControls } from "../../lib/text";
import type { PlanItem as PlanCardItem } from "../../ui/PlanCard";
import type { PlanEntry } from "../protocol/transcript";

const statuses: Readonly<Record<string, PlanCardItem["status"]>> = { in_progress: "in-progress", completed: "completed" };

export const planCardItems = (entries: readonly PlanEntry[]): PlanCardItem[] =>
  entries.map((entry, i) => ({
    id: `${i}-${entry.content.slice(0, 40)}`,
    title: markControls(entry.content),
    status: Object.hasOwn(statuses, entry.status) ? statuses[entry.status]! : "pending",
  }));
