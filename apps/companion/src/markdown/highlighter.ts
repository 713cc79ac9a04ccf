import type { Root } from "hast";
import type { Options } from "react-markdown";
import { afterPaint } from "../lib/frame";

type PluggableList = NonNullable<Options["rehypePlugins"]>;

// Syntax highlighting comes in its own chunk the first time a code block is
// shown; until then (and for huge blocks) code is drawn plain.
export const HIGHLIGHT_LIMIT = 100_000;

let plugins: PluggableList | null = null;
let highlight: ((tree: Root) => void) | null = null;
let loading: Promise<void> | null = null;
const listeners = new Set<() => void>();

// Taking the chunk in costs a task of its own; it waits until the render that
// asked for it is on screen.
export function loadHighlighter(): void {
  if (plugins || loading) return;
  loading = new Promise<void>((started) => afterPaint(started))
    .then(() => import("./codeHighlight"))
    .then(
      async ({ registerLanguages, rehypeCodeHighlight }) => {
        await registerLanguages();
        plugins = [rehypeCodeHighlight];
        highlight = rehypeCodeHighlight();
        listeners.forEach((l) => l());
      },
      () => {
        loading = null;
      },
    );
}

export const highlightPlugins = (): PluggableList | null => plugins;
// the same step, for a tree built without the parser
export const highlightTree = (): ((tree: Root) => void) | null => highlight;

export function subscribeHighlighter(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
