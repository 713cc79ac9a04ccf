import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { anchoredScrollTop, hiddenCount, wantsOlder } from "./scrollWindow";

export interface WindowSize {
  first: number;
  step: number;
}

// A long log opens on its last entries; older ones are drawn when asked for
// or scrolled up to, keeping in place what the user sees.
export function useMessageWindow(total: number, box: RefObject<HTMLElement | null>, { first, step }: WindowSize) {
  const [shown, setShown] = useState(first);
  const heightBefore = useRef<number | null>(null);
  const hidden = hiddenCount(total, shown);

  const showMore = useCallback(() => {
    if (hidden === 0) return;
    heightBefore.current = box.current?.scrollHeight ?? null;
    setShown((n) => n + step);
  }, [hidden, box, step]);

  useLayoutEffect(() => {
    const el = box.current;
    if (el && heightBefore.current !== null)
      el.scrollTop = anchoredScrollTop(el.scrollTop, heightBefore.current, el.scrollHeight);
    heightBefore.current = null;
  }, [shown, box]);

  const onScroll = useCallback(() => {
    const el = box.current;
    if (el && wantsOlder(el.scrollTop, hidden)) showMore();
  }, [hidden, showMore, box]);

  return { start: hidden, hidden, showMore, onScroll };
}
