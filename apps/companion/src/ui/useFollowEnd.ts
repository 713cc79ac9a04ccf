import { useCallback, useLayoutEffect, useRef } from "react";
import { nearEnd } from "./scrollWindow";

// Keeps a log scrolled to its end while the user has not scrolled away from it.
// Runs after every render of its owner, which re-renders when the log changes.
export function useFollowEnd<T extends HTMLElement>(reset: unknown) {
  const box = useRef<T>(null);
  const following = useRef(true);

  useLayoutEffect(() => {
    following.current = true;
  }, [reset]);

  useLayoutEffect(() => {
    const el = box.current;
    if (el && following.current) el.scrollTop = el.scrollHeight;
  });

  const onScroll = useCallback(() => {
    const el = box.current;
    if (el) following.current = nearEnd(el);
  }, []);

  return { box, onScroll };
}
