import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from "react";

export const FIRST_WINDOW = 8;
export const WINDOW_STEP = 20;
const NEAR_TOP = 240;

// A long thread opens on its last messages; older ones are drawn when asked
// for or scrolled up to, keeping in place what the user sees.
export function useMessageWindow(total: number, box: RefObject<HTMLElement | null>) {
  const [shown, setShown] = useState(FIRST_WINDOW);
  const heightBefore = useRef<number | null>(null);
  const hidden = Math.max(0, total - shown);

  const showMore = useCallback(() => {
    if (hidden === 0) return;
    heightBefore.current = box.current?.scrollHeight ?? null;
    setShown((n) => n + WINDOW_STEP);
  }, [hidden, box]);

  useLayoutEffect(() => {
    const el = box.current;
    if (el && heightBefore.current !== null) el.scrollTop += el.scrollHeight - heightBefore.current;
    heightBefore.current = null;
  }, [shown, box]);

  const onScroll = useCallback(() => {
    if (hidden > 0 && (box.current?.scrollTop ?? NEAR_TOP) < NEAR_TOP) showMore();
  }, [hidden, showMore, box]);

  return { start: hidden, hidden, showMore, onScroll };
}
