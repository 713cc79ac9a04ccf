import type { Element, ElementContent, Root, RootContent } from "hast";
import { common, createLowlight } from "lowlight";

// One highlighter for the page: registering every language is far too
// costly to repeat for each block a streaming reply renders, and too long
// for one task, so it is done a few languages at a time.
const lowlight = createLowlight();
const PER_TASK = 6;

export async function registerLanguages(): Promise<void> {
  const names = Object.keys(common);
  for (let i = 0; i < names.length; i += PER_TASK) {
    if (i > 0) await new Promise((next) => setTimeout(next, 0));
    for (const name of names.slice(i, i + PER_TASK)) if (!lowlight.registered(name)) lowlight.register(name, common[name]!);
  }
}

const textOf = (nodes: ElementContent[]): string =>
  nodes.map((n) => (n.type === "text" ? n.value : n.type === "element" ? textOf(n.children) : "")).join("");

function languageOf(code: Element): string | null {
  const classes = code.properties.className;
  if (!Array.isArray(classes)) return null;
  for (const c of classes) {
    const name = String(c);
    if (name.startsWith("language-")) return name.slice(9);
  }
  return null;
}

function highlightIn(node: Root | Element): void {
  for (const child of node.children as RootContent[]) {
    if (child.type !== "element") continue;
    const code =
      child.tagName === "pre"
        ? child.children.find((c): c is Element => c.type === "element" && c.tagName === "code")
        : undefined;
    const lang = code ? languageOf(code) : null;
    if (code && lang && lowlight.registered(lang)) {
      code.children = lowlight.highlight(lang, textOf(code.children)).children as ElementContent[];
      code.properties.className = ["hljs", ...(code.properties.className as string[])];
    } else {
      highlightIn(child);
    }
  }
}

// The rehype step: fenced code that names a known language gets its tokens marked.
export function rehypeCodeHighlight() {
  return (tree: Root) => highlightIn(tree);
}
