import type { ComponentProps, ReactElement } from "react";
import Markdown, { defaultUrlTransform, type Components } from "react-markdown";
import remarkGfm from "remark-gfm";
import { drawCode } from "./drawCode";
import { wholeFence } from "./fencedCode";
import { highlightPlugins, highlightTree } from "./highlighter";

const remarkPlugins = [remarkGfm];
const none: [] = [];

// Links leave the page: a new browser tab, or (in the desktop) the system's
// browser through the page's own link rule. Unsafe schemes were already
// emptied by the address filter.
function Link({ href, title, children }: ComponentProps<"a">) {
  if (!href) return <span>{children}</span>;
  return (
    <a href={href} title={title} target="_blank" rel="noopener noreferrer">
      {children}
    </a>
  );
}

const components: Components = { a: Link };

// One Markdown block as elements, its code highlighted when asked and loaded.
export function drawBlock(source: string, highlight: boolean): ReactElement {
  const code = wholeFence(source);
  if (code) return drawCode(code, highlight ? highlightTree() : null);
  return Markdown({
    children: source,
    remarkPlugins,
    rehypePlugins: highlight ? (highlightPlugins() ?? none) : none,
    components,
    urlTransform: defaultUrlTransform,
  });
}
