import { startTransition, useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { anchoredScrollTop, hiddenCount, wantsOlder } from "./scrollWindow";

export interface WindowSize {
  first: number;
  step: number;
}

// A long log opens on its last entries; older ones are drawn when asked for
// or scrolled up to, keeping in place what the user sees. With `initial`
// below the first window, the first window is drawn `initial` entries at a
// time: what fills the screen first, then the rest above it in renders that
// yield to the browser, so no step is one long task.
export function useMessageWindow(
  total: number,
  box: RefObject<HTMLElement | null>,
  { first, step }: WindowSize,
  initial: number = first,
) {
  const [shown, setShown] = useState(first);
  const [filled, setFilled] = useState(initial >= first);
  // entries of the first window drawn by its steps so far; only grows
  const [stepped, setStepped] = useState(0);
  const heightBefore = useRef<number | null>(null);
  const drawing = filled ? shown : Math.min(first, Math.max(initial, stepped));
  // the window's own count, for the button, also while its first steps are drawn
  const hidden = hiddenCount(total, shown);
  const start = hiddenCount(total, drawing);

  // A log that holds no more than is drawn has nothing to fill in later; left
  // to a transition, a stream's updates would keep putting it off.
  useEffect(() => {
    if (filled || total === 0) return;
    if (total <= drawing || drawing >= first) setFilled(true);
    else startTransition(() => setStepped(drawing + Math.max(1, initial)));
  }, [filled, total, drawing, first, initial]);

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
