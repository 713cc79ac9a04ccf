import { drawBlock } from "./drawBlock";

// The parser's first runs are several times slower than later ones (its code
// is still being compiled), which a conversation's first draw would pay in
// full. A few small texts that use the usual constructs are drawn while the
// page waits on the network, one per idle moment, once per page.
const SAMPLES = [
  "## Título",
  "Um **parágrafo** com `código`, _ênfase_, ~~risco~~ e uma [ligação](https://exemplo.pt) ou https://exemplo.pt.",
  "Lista:\n\n- um [ponto](https://exemplo.pt/1) em **negrito**\n- dois\n  1. [x] feito",
  "| a | b |\n| --- | --- |\n| 1 € | `2` |",
  "> citação\n\n---",
];

let warmed = false;

const whenIdle = (run: () => void) =>
  typeof requestIdleCallback === "function" ? requestIdleCallback(run, { timeout: 2000 }) : setTimeout(run, 50);

export function warmMarkdown(): void {
  if (warmed) return;
  warmed = true;
  const next = (i: number) => {
    if (i >= SAMPLES.length) return;
    drawBlock(SAMPLES[i]!, false);
    whenIdle(() => next(i + 1));
  };
  whenIdle(() => next(0));
}
