// A block that is one fenced code block and nothing else, read without the
// Markdown parser: its content is verbatim, and the parser's cost on long code
// (character by character) is most of what a conversation of code replies
// takes to draw. Anything this reading could get wrong (an indented fence,
// escapes or entities in the language, text after the closing fence) is left
// to the parser.

export interface FencedCode {
  lang: string | null;
  value: string;
}

const OPENER = /^(`{3,}|~{3,})([^\n]*)$/;
const CLOSER = /^ {0,3}(`{3,}|~{3,})[ \t]*$/;

export function wholeFence(source: string): FencedCode | null {
  if (/[\r\0]/.test(source)) return null;
  const lines = source.split("\n");
  const opener = OPENER.exec(lines[0]!);
  if (!opener) return null;
  const fence = opener[1]!;
  const info = opener[2]!.trim();
  // a backtick in a backtick fence's info makes the line inline code, not a fence
  if (fence[0] === "`" && info.includes("`")) return null;
  const lang = info.split(/[ \t]+/)[0] ?? "";
  if (/[\\&]/.test(lang)) return null;
  let end = lines.length;
  for (let i = 1; i < lines.length; i++) {
    const closer = CLOSER.exec(lines[i]!);
    if (closer && closer[1]![0] === fence[0] && closer[1]!.length >= fence.length) {
      end = i;
      break;
    }
  }
  // unclosed, the fence runs to the end of the text
  if (end < lines.length - 1) return null;
  return { lang: lang || null, value: lines.slice(1, end).join("\n") };
}
