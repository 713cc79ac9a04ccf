import { inBackground } from "../lib/idle";
import { drawBlock } from "./drawBlock";

// The parser's first runs are several times slower than later ones (its code
// is still being compiled), which a conversation's first draw would pay in
// full. A few small texts that use the usual constructs are drawn while the
// page waits on the network, one at a time in background tasks, many times
// over (the engine optimises what keeps running), once per page.
const SAMPLES = [
  "## Título",
  "Um **parágrafo** com `código`, _ênfase_, ~~risco~~ e uma [ligação](https://exemplo.pt) ou https://exemplo.pt.",
  "Lista:\n\n- um [ponto](https://exemplo.pt/1) em **negrito**\n- dois\n  1. [x] feito",
  "| a | b |\n| --- | --- |\n| 1 € | `2` |",
  "> citação\n\n---",
];

const ROUNDS = 12;
let warmed = false;

export function warmMarkdown(): void {
  if (warmed) return;
  warmed = true;
  let i = 0;
  const work = () => {
    drawBlock(SAMPLES[i % SAMPLES.length]!, false);
    if (++i < SAMPLES.length * ROUNDS) inBackground(work);
  };
  inBackground(work);
}
