import type { Element, ElementContent, Root, RootContent } from "hast";
import { common, createLowlight } from "lowlight";

// One highlighter for the page: building it registers every language, far
// too costly to repeat for each block a streaming reply renders.
const lowlight = createLowlight(common);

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
