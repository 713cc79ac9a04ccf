import { memo, startTransition, useEffect, useMemo, useState, type ComponentProps, type ReactElement } from "react";
import Markdown, { defaultUrlTransform, type Components } from "react-markdown";
import remarkGfm from "remark-gfm";
import { splitBlocks } from "./blocks";
import { HIGHLIGHT_LIMIT, highlightPlugins, loadHighlighter, subscribeHighlighter } from "./highlighter";
import { textCache } from "./textCache";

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
  // no longer growing: worth keeping for the next time this text is drawn
  settled: boolean;
}

// Blocks already drawn, by their text: a reply that has just finished
// streaming, or a conversation opened again, is not parsed a second time.
const drawn = textCache<ReactElement>(400_000);

const draw = (source: string, highlight: boolean): ReactElement =>
  Markdown({
    children: source,
    remarkPlugins,
    rehypePlugins: highlight ? (highlightPlugins() ?? none) : none,
    components,
    urlTransform: defaultUrlTransform,
  });

// One block, drawn again only when its own text changes.
const Block = memo(function Block({ source, highlight, settled }: BlockProps) {
  const key = (highlight ? "h" : "p") + source;
  const element = useMemo(() => drawn.get(key) ?? draw(source, highlight), [key, source, highlight]);
  useEffect(() => {
    if (settled) drawn.set(key, element);
  }, [settled, key, element]);
  return element;
});

// Whether code is drawn highlighted yet. When the highlighter arrives, a
// growing text takes it up at once; the others redraw their code in a render
// that yields to the browser between blocks, so a long thread takes it up
// without one long task.
function useHighlighted(live: boolean): boolean {
  const [highlighted, setHighlighted] = useState(() => highlightPlugins() !== null);
  useEffect(() => {
    const take = () => (live ? setHighlighted(true) : startTransition(() => setHighlighted(true)));
    if (highlightPlugins() !== null) take();
    return subscribeHighlighter(take);
  }, [live]);
  return highlighted;
}

// Agent text as GitHub-flavoured Markdown. Raw HTML in the text is shown as
// text, never as markup. A `live` text is still growing at its end.
export function MarkdownText({ text, live = false, className = "" }: { text: string; live?: boolean; className?: string }) {
  const blocks = useMemo(() => splitBlocks(text ?? ""), [text]);
  const hasCode = blocks.some((b) => b.code);
  const highlighted = useHighlighted(live);
  useEffect(() => {
    if (hasCode) loadHighlighter();
  }, [hasCode]);
  return (
    <div className={`zel-prose ${className}`}>
      {blocks.map((block, i) => (
        <Block
          key={i}
          source={block.source}
          highlight={highlighted && block.code && block.source.length <= HIGHLIGHT_LIMIT}
          settled={!live || i < blocks.length - 1}
        />
      ))}
    </div>
  );
}
