import { useCallback, useEffect, useLayoutEffect, useRef } from "react";
import { nearEnd } from "./scrollWindow";

// Keeps a log scrolled to its end while the user has not scrolled away from it.
// The log is pinned when its content or its own box changes size, after the
// browser has laid it out: reading its height in a render's effect would lay
// the page out a second time in every frame of a streaming reply. A scroll is
// measured as it comes, before the log can grow again: measured later, the
// scroll of the log's own pin would read as the user's.
export function useFollowEnd<T extends HTMLElement>(reset: unknown) {
  const box = useRef<T>(null);
  const following = useRef(true);
  const observer = useRef<ResizeObserver | null>(null);
  // where the last pin left the log: a scroll that ends there is the pin's own
  const pinned = useRef<number | null>(null);

  // While the end is followed the browser must not keep content in view by
  // scrolling itself (as it does when the top of a sliding window goes): that
  // scroll would read as the user's.
  const follow = useCallback((on: boolean) => {
    following.current = on;
    const el = box.current;
    if (el) el.style.overflowAnchor = on ? "none" : "";
  }, []);

  const pin = useCallback(() => {
    const el = box.current;
    if (!el || !following.current) return;
    el.scrollTop = el.scrollHeight;
    pinned.current = el.scrollTop;
  }, []);

  useLayoutEffect(() => {
    follow(true);
    pin();
  }, [reset, pin, follow]);

  useEffect(() => {
    const el = box.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const resized = new ResizeObserver(pin);
    resized.observe(el);
    for (const child of el.children) resized.observe(child);
    observer.current = resized;
    return () => {
      resized.disconnect();
      observer.current = null;
    };
  }, [pin]);

  // What the log holds may be replaced by its owner: watch its present children.
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    if (!observer.current) {
      if (typeof ResizeObserver === "undefined") pin();
      return;
    }
    for (const child of el.children) observer.current.observe(child);
  });

  const onScroll = useCallback(() => {
    const el = box.current;
    if (el && el.scrollTop !== pinned.current) follow(nearEnd(el));
  }, [follow]);

  return { box, onScroll };
}
