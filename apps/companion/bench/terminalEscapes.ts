// Cleaning a megabyte of terminal output as a tool's output: sequences that
// never end (a `cat` of a binary file), colour and cursor sequences, and what
// compilers, `ls --hyperlink` and progress bars really print.
// Not a test: it prints figures. Usage: npm run bench:escapes
import { cleanToolOutput } from "../src/link/protocol/toolContent";

const RUNS = 9;
const SIZE = 1 << 20;

const repeatTo = (piece: string) => piece.repeat(Math.ceil(SIZE / piece.length)).slice(0, SIZE);

const mixed = [
  "\x1b]0;npm test — ~/site\x07",
  "\x1b[1m\x1b[31merror\x1b[0m\x1b[1m: \x1b]8;;file:///home/u/site/src/a.c\x1b\\src/a.c:3:7\x1b]8;;\x1b\\\x1b[0m expected ';'\n",
  "\x1b]8;;file:///home/u/site/README.md\x1b\\\x1b[01;34mREADME.md\x1b[0m\x1b]8;;\x1b\\  ",
  "\r\x1b[2K\x1b[?25l[\x1b[32m#####\x1b[0m     ] 50%\x1b[?25h",
  "plain line of output with no escape at all\n",
  "\x1b]633;C\x07\x1b[38;5;208mwarn\x1b[39m half an escape \x1b]2;unterminated title ",
].join("");

const inputs: [string, string][] = [
  ["unterminated OSC", repeatTo("\x1b]0;")],
  ["unterminated OSC after text", repeatTo("\x1b]8;;file:///x ")],
  ["CSI", repeatTo("\x1b[38;5;208mx\x1b[0m")],
  ["unterminated CSI", repeatTo("\x1b[1;2;3;")],
  ["mixed terminal output", repeatTo(mixed)],
];

const median = (xs: number[]) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;

for (const [name, text] of inputs) {
  const times: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const t0 = performance.now();
    cleanToolOutput(text);
    times.push(performance.now() - t0);
  }
  console.log(`${name}, 1 MB: median ${median(times).toFixed(1)} ms, slowest ${Math.max(...times).toFixed(1)} ms (goal < 50)`);
}
