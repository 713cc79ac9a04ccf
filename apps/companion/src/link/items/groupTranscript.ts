// The transcript cut into the groups the page draws: a run of tool calls is
// one group, every other item stands alone. A plan without entries (one a
// replay emptied in its place) draws as nothing: it splits no run and is no group.
import type { LinkItem, ToolItem } from "../protocol/transcript";

export type TranscriptGroup =
  { key: string; kind: "tools"; items: ToolItem[] } | { key: string; kind: "single"; item: Exclude<LinkItem, ToolItem> };

// Groups of one items array, with where each group's first item sits in it.
export interface Grouping {
  items: readonly LinkItem[];
  groups: TranscriptGroup[];
  starts: readonly number[];
}

// The grouping of `items`, made again only from the first item that differs
// from `previous`: a live transcript changes at its end, and grouping it all
// in every frame of a flood made garbage that grew with its length. The groups
// before that point are kept as they were; none of `previous` is changed.
export function regroupTranscript(previous: Grouping | null, items: readonly LinkItem[]): Grouping {
  const before = previous?.items ?? [];
  let same = 0;
  const common = Math.min(before.length, items.length);
  while (same < common && before[same] === items[same]) same++;
  if (previous && same === items.length && same === before.length) return previous;
  const starts = previous?.starts ?? [];
  let kept = starts.length;
  while (kept > 0 && starts[kept - 1]! >= same) kept--;
  // a run of tools just before the change may go on with what follows it
  if (kept > 0 && previous!.groups[kept - 1]!.kind === "tools") kept--;
  const groups: TranscriptGroup[] = [];
  const at: number[] = [];
  let run: ToolItem[] | null = null;
  for (let i = Math.min(starts[kept] ?? same, same); i < items.length; i++) {
    const item = items[i]!;
    if (item.kind === "plan" && item.entries.length === 0) continue;
    if (item.kind === "tool") {
      if (run) run.push(item);
      else {
        run = [item];
        groups.push({ key: item.id, kind: "tools", items: run });
        at.push(i);
      }
    } else {
      run = null;
      groups.push({ key: item.id, kind: "single", item });
      at.push(i);
    }
  }
  return { items, groups: joined(previous?.groups ?? [], kept, groups), starts: joined(starts, kept, at) };
}

// The first `count` of `head` and then `tail`, in an array made to size once.
function joined<T>(head: readonly T[], count: number, tail: T[]): T[] {
  if (count === 0) return tail;
  const out = new Array<T>(count + tail.length);
  for (let i = 0; i < count; i++) out[i] = head[i]!;
  for (let i = 0; i < tail.length; i++) out[count + i] = tail[i]!;
  return out;
}

export const groupTranscript = (items: readonly LinkItem[]): TranscriptGroup[] => regroupTranscript(null, items).groups;
