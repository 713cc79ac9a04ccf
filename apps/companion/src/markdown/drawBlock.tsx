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

// The longest block that is parsed, once complete: parsing and laying out a
// block takes time in its length, so a longer one (a log or a generated file
// sent as one paragraph) shows its text as sent, in pieces of this length, and
// the end of its turn changes nothing. A growing block is parsed again at each
// render only up to the shorter limit: past it, it shows its text until it is
// complete, so a flood into one paragraph costs each frame no more than its last
// piece, and a render of it is short enough to finish between a flood's frames.
// Code is not parsed.
export const PARSE_LIMIT = 20_000;
export const GROWING_PARSE_LIMIT = 4_000;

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
