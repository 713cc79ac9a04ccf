import { startTransition, useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { NEAR_TOP, anchoredScrollTop, hiddenCount, wantsOlder } from "./scrollWindow";

export interface WindowSize {
  first: number;
  step: number;
}

// A long log opens on its last entries; older ones are drawn when asked for
// or scrolled up to, keeping in place what the user sees. With `initial`
// below the first window, the first window is drawn `initial` entries at a
// time: what fills the screen first, then the rest above it in renders that
// yield to the browser, so no step is one long task. With `followed`, only
// the last `followed` entries are drawn while the log is at its end: a flood
// that outruns the frames then mounts at most that many entries per frame,
// and the rest of the window is drawn once the user scrolls away, or at once
// when those few do not fill the log enough to scroll away from its end.
export function useMessageWindow(
  total: number,
  box: RefObject<HTMLElement | null>,
  { first, step }: WindowSize,
  initial: number = first,
  followed: number = Infinity,
) {
  const [shown, setShown] = useState(first);
  const [filled, setFilled] = useState(initial >= first);
  // entries of the first window drawn by its steps so far; only grows
  const [stepped, setStepped] = useState(0);
  // the user has left the end (or asked for older entries): the whole window is drawn
  const [reading, setReading] = useState(false);
  // the last entries alone proved too short to scroll: the whole window is drawn from then on
  const [short, setShort] = useState(false);
  // where the log was before content was drawn above it
  const before = useRef<{ height: number; top: number } | null>(null);
  const drawing = filled ? shown : Math.min(first, Math.max(initial, stepped));
  // the window's own count, for the button, also while fewer are drawn
  const hidden = hiddenCount(total, shown);
  const fromEnd = !reading && !short && drawing > followed && total > followed;
  const start = hiddenCount(total, fromEnd ? followed : drawing);

  // A log that holds no more than is drawn has nothing to fill in later; left
  // to a transition, a stream's updates would keep putting it off.
  useEffect(() => {
    if (filled || total === 0) return;
    if (total <= drawing || drawing >= first) setFilled(true);
    else startTransition(() => setStepped(drawing + Math.max(1, initial)));
  }, [filled, total, drawing, first, initial]);

  const keepPlace = useCallback(() => {
    const el = box.current;
    before.current = el ? { height: el.scrollHeight, top: el.scrollTop } : null;
  }, [box]);

  const showMore = useCallback(() => {
    if (hidden === 0) return;
    keepPlace();
    setFilled(true);
    setReading(true);
    setShown((n) => n + step);
  }, [hidden, keepPlace, step]);

  // From the position taken before the change: the browser's own anchoring
  // may already have moved the log, and must not be added to.
  useLayoutEffect(() => {
    const el = box.current;
    if (el && before.current) el.scrollTop = anchoredScrollTop(before.current.top, before.current.height, el.scrollHeight);
    before.current = null;
  }, [start, box]);

  // Measured once as the last entries alone are drawn, not in every frame of a flood.
  useLayoutEffect(() => {
    const el = box.current;
    if (el && fromEnd && el.scrollHeight < el.clientHeight + NEAR_TOP) setShort(true);
  }, [fromEnd, box]);

  // `away`: the log no longer follows its end (the end follower's word, which
  // tells the user's scroll from the log's own moves).
  const onScroll = useCallback(
    (away = false) => {
      const el = box.current;
      if (!el) return;
      if (followed !== Infinity) {
        if (away && !reading) keepPlace();
        if (away !== reading) setReading(away);
      }
      // nothing hidden (and no end followed): the position is not even read
      if (filled && hidden > 0 && wantsOlder(el.scrollTop, hidden)) showMore();
    },
    [followed, reading, keepPlace, filled, hidden, showMore, box],
  );

  return { start, hidden, showMore, onScroll };
}
