// Runs work the page can put off once the browser is idle, and within `timeout` ms at the latest.
// `left()` tells how long the idle moment still lasts, for work done in pieces.
export function whenIdle(run: (left: () => number) => void, timeout = 1000): void {
  if (typeof requestIdleCallback === "function")
    requestIdleCallback((deadline) => run(() => deadline.timeRemaining()), { timeout });
  else setTimeout(() => run(() => 0), 50);
}
