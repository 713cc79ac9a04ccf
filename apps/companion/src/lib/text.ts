// Plain-text forms of agent Markdown, for notifications, tooltips and summaries.

const FENCE = /^\s*(```|~~~)/;
const TABLE_ROW = /^\s*\|.*\|\s*$/;
const RULE = /^\s*([-*_])(\s*\1){2,}\s*$/;
const HEADING = /^\s{0,3}#{1,6}\s+(.*?)\s*#*\s*$/;
const LIST_ITEM = /^\s*(?:[-*+]|\d+[.)])\s+(?:\[[ xX]\]\s+)?(.*)$/;
const QUOTE = /^\s*>\s?/;

function inline(text: string): string {
  return text
    .replace(/!\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/`([^`]*)`/g, "$1")
    .replace(/(\*\*|__)(.+?)\1/g, "$2")
    .replace(/\*(\S(?:.*?\S)?)\*/g, "$1")
    .replace(/(^|\W)_(\S(?:.*?\S)?)_(?!\w)/g, "$1$2")
    .replace(/~~(.+?)~~/g, "$1")
    .replace(/<[^>]+>/g, "")
    .replace(/\s+/g, " ")
    .trim();
}

function joinPieces(pieces: { text: string; item: boolean }[]): string {
  return pieces.map((p, i) => (i === 0 ? "" : p.item && pieces[i - 1]!.item ? "; " : " ") + p.text).join("");
}

export function markdownToPlain(text: string): string {
  const pieces: { text: string; item: boolean }[] = [];
  let inCode = false;
  for (const raw of (text ?? "").split(/\r?\n/)) {
    if (FENCE.test(raw)) {
      if (!inCode) pieces.push({ text: "(código)", item: false });
      inCode = !inCode;
      continue;
    }
    if (inCode || TABLE_ROW.test(raw) || RULE.test(raw)) continue;
    const heading = HEADING.exec(raw);
    if (heading) {
      const line = inline(heading[1] ?? "");
      if (line) pieces.push({ text: line.replace(/[:.]?$/, ":"), item: false });
      continue;
    }
    const item = LIST_ITEM.exec(raw);
    const line = inline(item ? (item[1] ?? "") : raw.replace(QUOTE, ""));
    if (line) pieces.push({ text: line, item: Boolean(item) });
  }
  return joinPieces(pieces);
}

// The first `end` code units, short of a character whose two halves the cut
// would part (an emoji, say).
const cutAt = (text: string, end: number): string => text.slice(0, /[\uD800-\uDBFF]/.test(text[end - 1] ?? "") ? end - 1 : end);

// Cuts to the limit: at the last sentence end past 60 % of it, else at the
// last blank past 60 % with "…", else hard with "…".
export function shortenText(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const floor = Math.floor(limit * 0.6);
  const head = text.slice(0, limit);
  let sentence = -1;
  for (const m of head.matchAll(/[.!?](?=\s|$)/g)) if (m.index !== undefined && m.index + 1 > floor) sentence = m.index + 1;
  if (sentence > 0) return head.slice(0, sentence);
  const room = cutAt(text, limit - 1);
  const blank = room.lastIndexOf(" ");
  if (blank > floor) return room.slice(0, blank).trimEnd() + "…";
  return room.trimEnd() + "…";
}

// Names, titles and folders come from other machines and can be megabytes
// long; laying out such a text would hold the page for seconds.
export const LABEL_LIMIT = 240;
export const shownLabel = (text: string): string => shortenText(text, LABEL_LIMIT);

// Direction overrides and control characters, shown as marks in what names an
// action, a command, a file or a folder, so that "\u202eGNP.exe" cannot read as
// "exe.PNG" where the user approves it. Tab and line feed stay: commands span lines.
// eslint-disable-next-line no-control-regex
const CONTROLS = /[\u0000-\u0008\u000b-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;

// Marks every desktop draws: the fonts of some have no control pictures (␛, ␍, ␇ drew as boxes).
const C0 =
  "NUL SOH STX ETX EOT ENQ ACK BEL BS HT LF VT FF CR SO SI DLE DC1 DC2 DC3 DC4 NAK SYN ETB CAN EM SUB ESC FS GS RS US".split(" ");

const mark = (char: string): string => {
  const code = char.charCodeAt(0);
  if (code < 0x20) return `[${C0[code]}]`;
  if (code === 0x7f) return "[DEL]";
  return `[U+${code.toString(16).toUpperCase().padStart(4, "0")}]`;
};

export const markControls = (text: string): string => text.replace(CONTROLS, mark);

// What a tool printed names files and commands too: its controls are marked,
// but a line's end sent as CR LF stays a line's end.
export const markOutput = (text: string): string => markControls(text.replace(/\r\n/g, "\n"));

// A name from another machine as a label: its controls marked, then cut.
export const shownName = (text: string): string => shownLabel(markControls(text));

export function plainSummary(text: string, limit = 180): string {
  return shortenText(markdownToPlain(text), limit);
}

// Texts that read as a failure of the agent rather than a reply: they open
// with the error itself, so a reply that merely mentions one is not caught.
export const failurePattern =
  /^(?:erro|error|falha|failed|exception|traceback)\b|^(?:ocorreu|houve) um erro|^(?:internal server error|rate limit|(?:request )?timed? ?out)\b/i;

export interface ReplySummary {
  title: string;
  body: string;
}

export function replySummary(name: string, lastMessage: string, kind: "reply" | "followup" = "reply"): ReplySummary {
  const plain = markdownToPlain(lastMessage ?? "");
  if (failurePattern.test(plain) || /^Não consegui (terminar|seguir)/.test(plain)) {
    return {
      title: `${name} não conseguiu terminar`,
      body: "Abre a conversa para ver o que aconteceu e pedir-lhe que continue.",
    };
  }
  if (plain.startsWith("Fiz uma pausa:")) {
    return { title: `${name} fez uma pausa`, body: shortenText(plain.slice("Fiz uma pausa:".length).trim(), 200) };
  }
  return {
    title: `${name} ${kind === "followup" ? "continuou o trabalho" : "respondeu"}`,
    body: plain ? shortenText(plain, 200) : "Tem uma mensagem nova.",
  };
}
