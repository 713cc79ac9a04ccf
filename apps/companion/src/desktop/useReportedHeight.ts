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
    // Layout sizes, not the drawn box: a card's transform (an entry) changes it for a moment,
    // and a report taken then would clip its bottom once the animation ends.
    const measure = (box: number) => report(Math.ceil(Math.max(box, root.scrollHeight + root.offsetHeight - root.clientHeight)));
    if (typeof ResizeObserver === "undefined") {
      measure(root.getBoundingClientRect().height);
      return;
    }
    // The observer's first call, right after it attaches, is the report "at once".
    const observer = new ResizeObserver(([entry]) => measure(entry?.borderBoxSize?.[0]?.blockSize ?? root.offsetHeight));
    observer.observe(root, { box: "border-box" });
    return () => observer.disconnect();
  }, [ref, report, active, key]);
}
