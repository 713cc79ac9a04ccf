import { memo, startTransition, useEffect, useMemo, useRef, useState, type ReactElement } from "react";
import { growBlocks, type BlockSplit } from "./blocks";
import { drawBlock, GROWING_PARSE_LIMIT, PARSE_LIMIT } from "./drawBlock";
import { HIGHLIGHT_LIMIT, highlightPlugins, loadHighlighter, subscribeHighlighter } from "./highlighter";
import { textCache } from "./textCache";

interface BlockProps {
  source: string;
  highlight: boolean;
  // no longer growing: worth keeping for the next time this text is drawn
  settled: boolean;
}

// Blocks already drawn, by their text: a reply that has just finished
// streaming, or a conversation opened again, is not parsed a second time.
const drawn = textCache<ReactElement>(400_000);

// One block, drawn again only when its own text changes.
const Block = memo(function Block({ source, highlight, settled }: BlockProps) {
  const asText = source.length > (settled ? PARSE_LIMIT : GROWING_PARSE_LIMIT);
  // text is cheap to draw again, and a long key costs its length to look up
  const key = asText ? null : (highlight ? "h" : "p") + source;
  const element = useMemo(
    () => (key === null ? undefined : drawn.get(key)) ?? drawBlock(source, highlight, asText),
    [key, source, highlight, asText],
  );
  useEffect(() => {
    if (settled && key !== null) drawn.set(key, element);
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
  const split = useRef<BlockSplit | null>(null);
  const blocks = useMemo(() => (split.current = growBlocks(split.current, text ?? "")).blocks, [text]);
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
