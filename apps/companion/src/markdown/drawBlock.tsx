import type { ComponentProps, ReactElement } from "react";
import Markdown, { defaultUrlTransform, type Components } from "react-markdown";
import remarkGfm from "remark-gfm";
import { drawCode } from "./drawCode";
import { wholeFence } from "./fencedCode";
import { GrowingText } from "./growingText";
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

// The longest block that is parsed: parsing and laying out a block takes time
// in its length, so a longer one (a log or a generated file sent as one
// paragraph) shows its text as sent, in pieces of this length, while it grows
// and once it is complete: the end of its turn then changes nothing, and a
// flood into one paragraph costs each frame no more than its last piece. Code
// is not parsed.
export const PARSE_LIMIT = 20_000;

// One Markdown block as elements, its code highlighted when asked and loaded;
// `asText`: a block past the limit.
export function drawBlock(source: string, highlight: boolean, asText = false): ReactElement {
  const code = wholeFence(source);
  if (code) return drawCode(code, highlight ? highlightTree() : null);
  if (asText) return <GrowingText text={source} size={PARSE_LIMIT} />;
  return Markdown({
    children: source,
    remarkPlugins,
    rehypePlugins: highlight ? (highlightPlugins() ?? none) : none,
    components,
    urlTransform: defaultUrlTransform,
  });
}
