// Runs work the page can put off once the browser is idle, and within `timeout` ms at the latest.
// `left()` tells how long the idle moment still lasts, for work done in pieces.
export function whenIdle(run: (left: () => number) => void, timeout = 1000): void {
  if (typeof requestIdleCallback === "function")
    requestIdleCallback((deadline) => run(() => deadline.timeRemaining()), { timeout });
  else setTimeout(() => run(() => 0), 50);
}

interface BackgroundScheduler {
  postTask(run: () => void, options: { priority: "background" }): Promise<void>;
}

// Runs work the page can put off in a task of its own, after any other work
// that is waiting: where the browser can say so, not only in idle moments,
// which a busy page may have few of; elsewhere once idle.
export function inBackground(run: () => void): void {
  const scheduler = (globalThis as { scheduler?: BackgroundScheduler }).scheduler;
  if (scheduler?.postTask) void scheduler.postTask(run, { priority: "background" });
  else whenIdle(run);
}
