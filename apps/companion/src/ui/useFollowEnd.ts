import { useCallback, useEffect, useLayoutEffect, useRef } from "react";
import { nearEnd } from "./scrollWindow";

const sizes = (el: HTMLElement) => `${el.scrollHeight}:${el.clientHeight}`;

// Keys that scroll a log up when the focus is in it or on nothing.
const SCROLL_UP_KEYS = new Set(["ArrowUp", "PageUp", "Home"]);
// How long after the user's wheel, touch or key a scroll is taken as theirs: a
// wheel's smooth scroll runs on for a few frames.
const INPUT_MS = 500;

// Keeps a log scrolled to its end while the user has not scrolled away from it.
// The log is pinned when its content or its own box changes size, after the
// browser has laid it out: reading its height in a render's effect would lay
// the page out a second time in every frame of a streaming reply. Only the
// user's scroll up leaves the end: content drawn between a pin and the scroll
// event it causes, a box that grows or shrinks, or a view kept in place below
// it move the log down or nowhere. The end of a log that shrank is drawn up
// to it by the browser, and content may grow again before that scroll is told:
// a move up while the log's sizes changed since the pin is the user's only
// after their wheel, touch, scroll key or scrollbar, else the log is pinned
// again. A scroll that ends near the end follows it again.
export function useFollowEnd<T extends HTMLElement>(reset: unknown) {
  const box = useRef<T>(null);
  const following = useRef(true);
  const observer = useRef<ResizeObserver | null>(null);
  // where the last pin left the log: a scroll that ends there is the pin's own
  const pinned = useRef<number | null>(null);
  // where the log stood at the last scroll or pin
  const last = useRef(0);
  // the log's sizes at the last pin
  const pinnedSizes = useRef("");
  // when the user last moved the log, and whether they hold its scrollbar
  const input = useRef({ at: -Infinity, held: false });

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
    pinnedSizes.current = sizes(el);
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

  useEffect(() => {
    const el = box.current;
    if (!el) return;
    const moved = () => (input.current.at = performance.now());
    const key = (e: KeyboardEvent) => {
      const target = e.target as Node | null;
      if (SCROLL_UP_KEYS.has(e.key) && (target === document.body || el.contains(target))) moved();
    };
    // a press on the log itself, not on what it holds, is on its scrollbar
    const press = (e: PointerEvent) => {
      if (e.target === el) input.current.held = true;
    };
    const release = () => {
      if (input.current.held) moved();
      input.current.held = false;
    };
    el.addEventListener("wheel", moved, { passive: true });
    el.addEventListener("touchmove", moved, { passive: true });
    el.addEventListener("pointerdown", press);
    window.addEventListener("pointerup", release);
    window.addEventListener("pointercancel", release);
    window.addEventListener("keydown", key, true);
    return () => {
      el.removeEventListener("wheel", moved);
      el.removeEventListener("touchmove", moved);
      el.removeEventListener("pointerdown", press);
      window.removeEventListener("pointerup", release);
      window.removeEventListener("pointercancel", release);
      window.removeEventListener("keydown", key, true);
    };
  }, []);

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
      else if (top < last.current && following.current) {
        const user = input.current.held || performance.now() - input.current.at < INPUT_MS;
        if (!user && sizes(el) !== pinnedSizes.current) {
          pin();
          return true;
        }
        follow(false);
      }
    }
    last.current = top;
    return following.current;
  }, [follow, pin]);

  return { box, onScroll };
}
