// Removes the terminal's operating-system commands (ESC "]" up to the first
// BEL or ESC "\": titles, hyperlinks) and its colour and cursor sequences
// (ESC "[" …) from tool output, in time linear in its length. A sequence that
// never ends is left as it is.
const OSC = "\x1b]";
const BEL = "\x07";
const ST = "\x1b\\";
// A control sequence holds no ESC, so none spans the place where a command was cut out.
// eslint-disable-next-line no-control-regex
const CONTROL = /\x1b\[[0-9;?]*[ -/]*[@-~]/g;

// The next position of `needle` at or after `from` (Infinity when none), for
// calls whose `from` never goes back: a position found stays valid until
// `from` passes it, so a text full of unterminated commands is searched once.
function forwardFinder(text: string, needle: string) {
  let at = -1;
  return (from: number): number => {
    if (at < from) {
      at = text.indexOf(needle, from);
      if (at < 0) at = Infinity;
    }
    return at;
  };
}

export function stripTerminalEscapes(text: string): string {
  if (!text.includes("\x1b")) return text;
  const nextBel = forwardFinder(text, BEL);
  const nextSt = forwardFinder(text, ST);
  const kept: string[] = [];
  let copied = 0;
  for (let at = text.indexOf(OSC); at >= 0;) {
    const bel = nextBel(at + 2);
    const st = nextSt(at + 2);
    if (bel === Infinity && st === Infinity) break;
    kept.push(text.slice(copied, at).replace(CONTROL, ""));
    copied = bel < st ? bel + 1 : st + 2;
    at = text.indexOf(OSC, copied);
  }
  kept.push(text.slice(copied).replace(CONTROL, ""));
  return kept.join("");
}
