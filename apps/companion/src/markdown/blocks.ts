// Agent text cut into Markdown blocks that render alike on their own, so a
// streaming reply re-renders only its last block. A line scan, not a parse:
// a cut goes only at a blank line outside code, before a line that starts a
// block of its own (not indented, not what may be a list item continuing a
// list). Texts whose blocks refer to each other (link references,
// footnotes) stay in one piece.

export interface MarkdownBlock {
  source: string;
  code: boolean;
}

const FENCE = /^ {0,3}(`{3,}|~{3,})/;
const CROSS_REFERENCES = /^ {0,3}\[[^\]]+\]:|\[\^[^\]]+\]/m;
// decided by the first character alone, so a growing text never moves a cut
const CONTINUES = /^[ \t\-*+\d]/;

const isCode = (source: string) => FENCE.test(source) || /^( {4}|\t)/.test(source);

export function splitBlocks(text: string): MarkdownBlock[] {
  if (!text) return [];
  if (CROSS_REFERENCES.test(text)) return [{ source: text, code: isCode(text) || /\n {0,3}(```|~~~)/.test(text) }];
  const lines = text.split("\n");
  const blocks: MarkdownBlock[] = [];
  let start = 0;
  let fence: string | null = null;
  let blank = false;
  let hasCode = false;
  const cut = (end: number) => {
    const source = lines.slice(start, end).join("\n").replace(/\n+$/, "");
    if (source.trim()) blocks.push({ source, code: hasCode || isCode(source) });
    start = end;
    hasCode = false;
  };
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i]!;
    const opener = FENCE.exec(line);
    if (fence !== null) {
      if (opener && opener[1]![0] === fence[0] && opener[1]!.length >= fence.length && line.trim() === opener[1]) fence = null;
      continue;
    }
    if (!line.trim()) {
      blank = true;
      continue;
    }
    if (blank && !CONTINUES.test(line)) cut(i);
    blank = false;
    if (opener) {
      fence = opener[1]!;
      hasCode = true;
    }
  }
  cut(lines.length);
  return blocks;
}
