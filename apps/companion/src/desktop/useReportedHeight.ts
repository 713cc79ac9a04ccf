import { useLayoutEffect, useRef, type RefObject } from "react";

// Layout sizes, not the drawn box: a card's transform (an entry) changes it for a moment, and a
// report taken then would clip its bottom once the animation ends.
export const heightOf = (root: HTMLElement, box: number) =>
  Math.ceil(Math.max(box, root.scrollHeight + root.offsetHeight - root.clientHeight));

// The small windows follow their page's height: the root's full content
// height is reported when the observer attaches and on every change of its
// size. `key` re-attaches it (a re-created root, a new stack of toasts).
// Reports are taken during layout, before any frame: a hidden window draws no
// frames, and the shell may wait for this size before it shows one.
export function useReportedHeight(
  ref: RefObject<HTMLElement | null>,
  report: (height: number) => void,
  { active = true, key }: { active?: boolean; key?: unknown } = {},
): void {
  const last = useRef(0);
  // A hidden page draws no frames, so its observer stays silent while its data comes in: each
  // render while hidden also reports a height that changed, so that its window is shown at the
  // right one. Once shown, the observer's reports alone, one per frame.
  useLayoutEffect(() => {
    const root = ref.current;
    if (!active || !root || document.visibilityState !== "hidden") return;
    const height = heightOf(root, root.getBoundingClientRect().height);
    if (height === last.current) return;
    last.current = height;
    report(height);
  });
  useLayoutEffect(() => {
    const root = ref.current;
    if (!active || !root) return;
    const measure = (box: number) => {
      last.current = heightOf(root, box);
      report(last.current);
    };
    // At once too: the observer's first call waits for a frame, which a hidden page never draws.
    measure(root.getBoundingClientRect().height);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => measure(entry?.borderBoxSize?.[0]?.blockSize ?? root.offsetHeight));
    observer.observe(root, { box: "border-box" });
    return () => observer.disconnect();
  }, [ref, report, active, key]);
}
