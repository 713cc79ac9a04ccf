import { startTransition, useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

export const FIRST_WINDOW = 8;
export const WINDOW_STEP = 20;
const NEAR_TOP = 240;
// about as much text as one screen shows
const SCREENFUL = 2_000;

// How many of the last messages are drawn at once when a thread opens: enough
// text to fill the screen, at least one, at most the first window.
export function firstPaint(messages: { content: string }[]): number {
  const last = Math.min(FIRST_WINDOW, messages.length);
  let n = 0;
  for (let chars = 0; n < last && chars < SCREENFUL; n++) chars += messages[messages.length - 1 - n]!.content.length;
  return n;
}

// A long thread opens on its last messages; older ones are drawn when asked
// for or scrolled up to, keeping in place what the user sees. The first
// window is drawn in two steps: what fills the screen, then, in a render
// that yields to the browser, the rest of it above.
export function useMessageWindow(messages: { content: string }[], box: RefObject<HTMLElement | null>) {
  const total = messages.length;
  const [shown, setShown] = useState(FIRST_WINDOW);
  const [filled, setFilled] = useState(false);
  const heightBefore = useRef<number | null>(null);
  const hidden = Math.max(0, total - (filled ? shown : firstPaint(messages)));

  useEffect(() => {
    if (!filled && total > 0) startTransition(() => setFilled(true));
  }, [filled, total]);

  const showMore = useCallback(() => {
    if (hidden === 0) return;
    heightBefore.current = box.current?.scrollHeight ?? null;
    setFilled(true);
    setShown((n) => n + WINDOW_STEP);
  }, [hidden, box]);

  useLayoutEffect(() => {
    const el = box.current;
    if (el && heightBefore.current !== null) el.scrollTop += el.scrollHeight - heightBefore.current;
    heightBefore.current = null;
  }, [shown, box]);

  const onScroll = useCallback(() => {
    if (filled && hidden > 0 && (box.current?.scrollTop ?? NEAR_TOP) < NEAR_TOP) showMore();
  }, [filled, hidden, showMore, box]);

  return { start: hidden, hidden, showMore, onScroll };
}
