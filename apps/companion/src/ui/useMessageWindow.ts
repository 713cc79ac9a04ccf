import { startTransition, useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { anchoredScrollTop, hiddenCount, wantsOlder } from "./scrollWindow";

export interface WindowSize {
  first: number;
  step: number;
}

// A long log opens on its last entries; older ones are drawn when asked for
// or scrolled up to, keeping in place what the user sees. With `initial`
// below the first window, the first window is drawn in two steps: `initial`
// entries (what fills the screen), then, in a render that yields to the
// browser, the rest of it above.
export function useMessageWindow(
  total: number,
  box: RefObject<HTMLElement | null>,
  { first, step }: WindowSize,
  initial: number = first,
) {
  const [shown, setShown] = useState(first);
  const [filled, setFilled] = useState(initial >= first);
  const heightBefore = useRef<number | null>(null);
  // the window's own count, for the button, also while its first step is drawn
  const hidden = hiddenCount(total, shown);
  const start = hiddenCount(total, filled ? shown : initial);

  // A log that starts with no more than the first step has nothing to fill in
  // later; left to a transition, a stream's updates would keep putting it off.
  useEffect(() => {
    if (filled || total === 0) return;
    if (total <= initial) setFilled(true);
    else startTransition(() => setFilled(true));
  }, [filled, total, initial]);

  const showMore = useCallback(() => {
    if (hidden === 0) return;
    heightBefore.current = box.current?.scrollHeight ?? null;
    setFilled(true);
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
    // nothing hidden: the position is not even read
    if (filled && hidden > 0 && el && wantsOlder(el.scrollTop, hidden)) showMore();
  }, [filled, hidden, showMore, box]);

  return { start, hidden, showMore, onScroll };
}
