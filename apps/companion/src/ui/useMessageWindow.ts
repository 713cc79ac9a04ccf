import { useCallback, useEffect, useLayoutEffect, useReducer, useRef, useState, type RefObject } from "react";
import { anchoredScrollTop, drawnCount, hiddenCount, wantsOlder } from "./scrollWindow";

export interface WindowSize {
  first: number;
  step: number;
  // entries drawn per frame when many come at once, so that no frame holds the page long
  slice?: number;
}

// A long log opens on its last entries; older ones are drawn when asked for
// or scrolled up to, keeping in place what the user sees. With a slice, a
// window that grows by much (a session opened, a step shown) is drawn from
// its newest entries up, a slice per frame. With `initial`, the first draw
// holds only that many (what fills the screen) and the rest comes a frame later.
export function useMessageWindow(
  total: number,
  box: RefObject<HTMLElement | null>,
  { first, step, slice }: WindowSize,
  initial?: number,
) {
  const [shown, setShown] = useState(first);
  const [, nextFrame] = useReducer((n: number) => n + 1, 0);
  // what the last commit drew: how many entries, from which one, and the log's height then
  const before = useRef({ drawn: 0, start: 0, total: 0, height: null as number | null });
  const hidden = hiddenCount(total, shown);
  const want = Math.min(shown, total);
  const drawnBefore = before.current.drawn;
  const drawn =
    drawnBefore === 0 && initial !== undefined
      ? Math.min(want, initial)
      : slice === undefined
        ? want
        : drawnCount(want, drawnBefore, slice);
  const start = total - drawn;

  const showMore = useCallback(() => {
    if (hidden > 0) setShown((n) => n + step);
  }, [hidden, step]);

  // Entries drawn above the view push it down by their height; the scroll position takes it back.
  useLayoutEffect(() => {
    const el = box.current;
    const last = before.current;
    const grewAbove = start < last.start && total >= last.total;
    if (el && grewAbove && last.height !== null) el.scrollTop = anchoredScrollTop(el.scrollTop, last.height, el.scrollHeight);
    before.current = { drawn, start, total, height: el ? el.scrollHeight : null };
  });

  useEffect(() => {
    if (drawn >= want) return;
    const frame = requestAnimationFrame(nextFrame);
    return () => cancelAnimationFrame(frame);
  }, [drawn, want]);

  // Not while a step is still being drawn: the view moves down only once it is.
  const settled = drawn >= want;
  const onScroll = useCallback(() => {
    const el = box.current;
    if (el && settled && wantsOlder(el.scrollTop, hidden)) showMore();
  }, [hidden, settled, showMore, box]);

  return { start, hidden, showMore, onScroll };
}
