// File changes as the transcript shows them: old lines, then new lines, no
// line-by-line comparison.
import type { FileChange } from "../protocol/toolContent";

// One line break at the end closes the last line rather than opening an empty one.
export function diffLines(text: string): string[] {
  const body = text.endsWith("\n") ? text.slice(0, -1) : text;
  return body === "" ? [] : body.split("\n");
}

export function diffStats(diffs: readonly FileChange[]): { files: number; added: number; removed: number } {
  let added = 0;
  let removed = 0;
  for (const change of diffs) {
    added += diffLines(change.newText).length;
    removed += diffLines(change.oldText).length;
  }
  return { files: diffs.length, added, removed };
}
