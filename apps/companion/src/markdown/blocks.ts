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

// A text's blocks, with what a longer text that starts with it needs to be cut
// again from its last block only: a growing reply then costs what it grew by.
export interface BlockSplit {
  text: string;
  blocks: MarkdownBlock[];
  // where the scan of the last block starts; every block before it is final
  tail: number;
  // where a cross reference that the text's end could still complete may begin
  open: number;
  whole: boolean;
}

const FENCE = /^ {0,3}(`{3,}|~{3,})/;
// decided by the first character alone, so a growing text never moves a cut
const CONTINUES = /^[ \t\-*+\d]/;

const isCode = (source: string) => FENCE.test(source) || /^( {4}|\t)/.test(source);

const EMPTY: BlockSplit = { text: "", blocks: [], tail: 0, open: 0, whole: false };

export const splitBlocks = (text: string): MarkdownBlock[] => growBlocks(null, text).blocks;

// `previous` is the split of an earlier text; it is used only when `text` starts with it.
export function growBlocks(previous: BlockSplit | null, text: string): BlockSplit {
  if (!text) return EMPTY;
  const known = previous && previous.text.length <= text.length && text.startsWith(previous.text) ? previous : EMPTY;
  if (known.text.length === text.length) return known;
  const open = openBracket(known, text);
  if (known.whole || hasCrossReference(text, Math.max(0, known.open - 3))) {
    return { text, blocks: [{ source: text, code: isCode(text) || /\n {0,3}(```|~~~)/.test(text) }], tail: 0, open, whole: true };
  }
  // the last block is cut again; a text of blanks alone made none
  const blocks = known.blocks.slice(0, -1);
  const tail = scanBlocks(text, known.tail, blocks);
  return { text, blocks, tail, open, whole: false };
}

// Whether the text from `from` holds a reference's label at a line's start (up
// to three spaces, "[label]:") or a footnote ("[^note]"), as a pattern for them
// would find it, but in one pass: a pattern retries at every "[" and takes time
// in the square of a text full of them. A label runs to the first "]" after its
// "[", so the first "[" since the last "]" is the one to keep. A match the
// longer text makes must end past the known text, with no "]" between its "["
// and its end: it begins at most 3 spaces before `open` of the known text.
function hasCrossReference(text: string, from: number): boolean {
  let label = -1;
  let note = -1;
  for (let i = from; i < text.length; i++) {
    const c = text[i];
    if (c === "]") {
      if (note >= 0 && i - note >= 3) return true;
      if (label >= 0 && i - label >= 2 && text[i + 1] === ":") return true;
      label = note = -1;
    } else if (c === "[") {
      if (note < 0 && text[i + 1] === "^") note = i;
      if (label < 0 && opensLine(text, i, from)) label = i;
    }
  }
  return false;
}

const LINE_END = /[\n\r\u2028\u2029]/;

// Whether only up to three spaces, from `from` on, come between a line's start and `at`.
function opensLine(text: string, at: number, from: number): boolean {
  for (let start = at; start >= from && at - start <= 3; start--) {
    if (start === 0 || LINE_END.test(text[start - 1]!)) return true;
    if (text[start - 1] !== " ") return false;
  }
  return false;
}

// The first "[" after the last "]" of `text` without its last character
// (that length minus one when there is none), from what `known` found.
function openBracket(known: BlockSplit, text: string): number {
  const end = text.length - 1;
  const from = Math.max(0, known.text.length - 1);
  const close = text.slice(from, end).lastIndexOf("]");
  const after = close >= 0 ? from + close + 1 : known.open < from ? -1 : from;
  if (after < 0) return known.open;
  const bracket = text.indexOf("[", after);
  return bracket < 0 || bracket >= end ? end : bracket;
}

function trimNewlines(source: string): string {
  let end = source.length;
  while (end > 0 && source[end - 1] === "\n") end--;
  return source.slice(0, end);
}

// Cuts `text` from offset `from` (a line's start outside code) into `blocks`;
// gives where the last block's scan starts.
function scanBlocks(text: string, from: number, blocks: MarkdownBlock[]): number {
  let start = from;
  let fence: string | null = null;
  let blank = false;
  let hasCode = false;
  const cut = (end: number) => {
    const source = trimNewlines(text.slice(start, end));
    if (source.trim()) blocks.push({ source, code: hasCode || isCode(source) });
    hasCode = false;
  };
  for (let at = from; at <= text.length;) {
    const next = text.indexOf("\n", at);
    const lineEnd = next < 0 ? text.length : next;
    const line = text.slice(at, lineEnd);
    const opener = FENCE.exec(line);
    if (fence !== null) {
      if (opener && opener[1]![0] === fence[0] && opener[1]!.length >= fence.length && line.trim() === opener[1]) fence = null;
    } else if (!line.trim()) {
      blank = true;
    } else {
      if (blank && !CONTINUES.test(line)) {
        cut(at - 1);
        start = at;
      }
      blank = false;
      if (opener) {
        fence = opener[1]!;
        hasCode = true;
      }
    }
    if (next < 0) break;
    at = next + 1;
  }
  cut(text.length);
  return start;
}
