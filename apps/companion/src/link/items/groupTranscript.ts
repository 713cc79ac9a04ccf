// The transcript cut into the groups the page draws: a run of tool calls is
// one group, every other item stands alone. A plan without entries (one a
// replay emptied in its place) draws as nothing: it splits no run and is no group.
import type { LinkItem, ToolItem } from "../protocol/transcript";

export type TranscriptGroup =
  { key: string; kind: "tools"; items: ToolItem[] } | { key: string; kind: "single"; item: Exclude<LinkItem, ToolItem> };

export function groupTranscript(items: readonly LinkItem[]): TranscriptGroup[] {
  const groups: TranscriptGroup[] = [];
  let run: ToolItem[] | null = null;
  for (const item of items) {
    if (item.kind === "plan" && item.entries.length === 0) continue;
    if (item.kind === "tool") {
      if (run) run.push(item);
      else {
        run = [item];
        groups.push({ key: item.id, kind: "tools", items: run });
      }
    } else {
      run = null;
      groups.push({ key: item.id, kind: "single", item });
    }
  }
  return groups;
}
