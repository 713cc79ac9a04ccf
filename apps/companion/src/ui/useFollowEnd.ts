import { useCallback, useEffect, useLayoutEffect, useRef } from "react";
import { nearEnd } from "./scrollWindow";

// Keeps a log scrolled to its end while the user has not scrolled away from it.
// The log is pinned when its content or its own box changes size, after the
// browser has laid it out: reading its height in a render's effect would lay
// the page out a second time in every frame of a streaming reply. Only a
// scroll up leaves the end: content drawn between a pin and the scroll event
// it causes, a box that grows or shrinks, or a view kept in place below it
// move the log down or nowhere, and must not read as the user's. A scroll
// that ends near the end follows it again.
export function useFollowEnd<T extends HTMLElement>(reset: unknown) {
  const box = useRef<T>(null);
  const following = useRef(true);
  const observer = useRef<ResizeObserver | null>(null);
  // where the last pin left the log: a scroll that ends there is the pin's own
  const pinned = useRef<number | null>(null);
  // where the log stood at the last scroll or pin
  const last = useRef(0);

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
    pinned.current = last.current = el.scrollTop;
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

  // Tells whether the end is still followed.
  const onScroll = useCallback(() => {
    const el = box.current;
    if (!el) return following.current;
    const top = el.scrollTop;
    if (top !== pinned.current) {
      if (nearEnd(el)) follow(true);
      else if (top < last.current) follow(false);
    }
    last.current = top;
    return following.current;
  }, [follow]);

  return { box, onScroll };
}
