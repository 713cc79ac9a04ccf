import { useLayoutEffect, type RefObject } from "react";

// The small windows follow their page's height: the root's full content
// height is reported when the observer attaches and on every change of its
// size. `key` re-attaches it (a re-created root, a new stack of toasts).
// The first report is taken during layout, before any frame: a hidden window
// draws no frames, and the shell may wait for this size before it shows one.
export function useReportedHeight(
  ref: RefObject<HTMLElement | null>,
  report: (height: number) => void,
  { active = true, key }: { active?: boolean; key?: unknown } = {},
): void {
  useLayoutEffect(() => {
    const root = ref.current;
    if (!active || !root) return;
    // Layout sizes, not the drawn box: the quick card's entry animation scales it for a moment,
    // and a report taken then would clip its bottom once the animation ends.
    const measure = (box: number) => report(Math.ceil(Math.max(box, root.scrollHeight + root.offsetHeight - root.clientHeight)));
    measure(root.offsetHeight);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => measure(entry?.borderBoxSize?.[0]?.blockSize ?? root.offsetHeight));
    observer.observe(root, { box: "border-box" });
    return () => observer.disconnect();
  }, [ref, report, active, key]);
}
