import { memo, useEffect, useMemo, useSyncExternalStore, type ComponentProps } from "react";
import Markdown, { defaultUrlTransform, type Components } from "react-markdown";
import remarkGfm from "remark-gfm";
import { splitBlocks } from "./blocks";
import { HIGHLIGHT_LIMIT, highlightPlugins, loadHighlighter, subscribeHighlighter } from "./highlighter";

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

interface BlockProps {
  source: string;
  highlight: boolean;
}

// One block, drawn again only when its own text changes.
const Block = memo(function Block({ source, highlight }: BlockProps) {
  const rehype = highlight ? (highlightPlugins() ?? none) : none;
  return (
    <Markdown remarkPlugins={remarkPlugins} rehypePlugins={rehype} components={components} urlTransform={defaultUrlTransform}>
      {source}
    </Markdown>
  );
});

// Agent text as GitHub-flavoured Markdown. Raw HTML in the text is shown as
// text, never as markup.
export function MarkdownText({ text, className = "" }: { text: string; className?: string }) {
  const blocks = useMemo(() => splitBlocks(text ?? ""), [text]);
  const hasCode = blocks.some((b) => b.code);
  const highlighted = useSyncExternalStore(subscribeHighlighter, () => highlightPlugins() !== null);
  useEffect(() => {
    if (hasCode) loadHighlighter();
  }, [hasCode]);
  return (
    <div className={`zel-prose ${className}`}>
      {blocks.map((block, i) => (
        <Block key={i} source={block.source} highlight={highlighted && block.code && block.source.length <= HIGHLIGHT_LIMIT} />
      ))}
    </div>
  );
}
