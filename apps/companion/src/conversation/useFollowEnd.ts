import { useCallback, useLayoutEffect, useRef } from "react";

const NEAR_END = 80;

// Keeps a log scrolled to its end while the user has not scrolled away from it.
// Runs after every render of its owner, which re-renders when the thread changes.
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
    if (el) following.current = el.scrollHeight - el.scrollTop - el.clientHeight <= NEAR_END;
  }, []);

  return { box, onScroll };
}
