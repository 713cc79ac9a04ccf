import type { ReactNode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { inBackground } from "../lib/idle";

// The first time the browser meets a type face at a size it looks it up in
// the system's fonts, several ms apiece, and a view's first runs are slower
// than later ones: paid in the frame that first shows a screen. Drawing a
// sample of the screen where no one sees it pays them beforehand: drawn, laid
// out and taken away, each in a step of its own.
export function drawOutOfSight(node: ReactNode, step: (run: () => void) => void = inBackground): void {
  if (typeof document === "undefined") return;
  step(() => {
    const host = document.createElement("div");
    host.className = "out-of-sight";
    host.inert = true;
    host.setAttribute("aria-hidden", "true");
    document.body.append(host);
    const root = createRoot(host);
    flushSync(() => root.render(node));
    step(() => {
      host.getBoundingClientRect();
      step(() => {
        root.unmount();
        host.remove();
      });
    });
  });
}
