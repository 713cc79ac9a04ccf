import { useEffect, type RefObject } from "react";

// The small windows follow their page's height: the root's full content
// height is reported when the observer attaches and on every change of its
// size. `key` re-attaches it (a re-created root, a new stack of toasts).
export function useReportedHeight(
  ref: RefObject<HTMLElement | null>,
  report: (height: number) => void,
  { active = true, key }: { active?: boolean; key?: unknown } = {},
): void {
  useEffect(() => {
    const root = ref.current;
    if (!active || !root) return;
    const measure = () => report(Math.ceil(Math.max(root.scrollHeight, root.getBoundingClientRect().height)));
    if (typeof ResizeObserver === "undefined") {
      measure();
      return;
    }
    // The observer's first call, right after it attaches, is the report "at once".
    const observer = new ResizeObserver(measure);
    observer.observe(root);
    return () => observer.disconnect();
  }, [ref, report, active, key]);
}
