// Calls a function at most once per animation frame however often it is
// asked; 16 ms later instead while the page is hidden or has no frames.
export type FrameScheduler = (run: () => void) => void;

export const HIDDEN_FRAME_MS = 16;

const hidden = () => typeof document !== "undefined" && document.visibilityState === "hidden";

export const pageFrame: FrameScheduler = (run) => {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    document.removeEventListener?.("visibilitychange", onHide);
    run();
  };
  // A page hidden after the frame was asked for would never draw it.
  const onHide = () => {
    if (hidden()) setTimeout(once, HIDDEN_FRAME_MS);
  };
  if (typeof requestAnimationFrame !== "function" || typeof document === "undefined" || hidden()) {
    setTimeout(once, HIDDEN_FRAME_MS);
    return;
  }
  document.addEventListener("visibilitychange", onHide);
  requestAnimationFrame(once);
};

export class FrameNotifier {
  private pending = false;
  private held: Promise<unknown> | null = null;
  private asked = false;

  constructor(
    private readonly call: () => void,
    private readonly schedule: FrameScheduler = pageFrame,
  ) {}

  // Calls asked for from now on wait until `until` settles, `ms` at most, so
  // what it brings is drawn in the same frame as what came before it.
  hold(until: Promise<unknown>, ms: number): void {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const held: Promise<unknown> = Promise.race([
      until.catch(() => undefined),
      new Promise((done) => (timer = setTimeout(done, ms))),
    ]).finally(() => {
      clearTimeout(timer);
      if (this.held !== held) return;
      this.held = null;
      if (this.asked) this.request();
    });
    this.held = held;
  }

  request(): void {
    if (this.held) {
      this.asked = true;
      return;
    }
    this.asked = false;
    if (this.pending) return;
    this.pending = true;
    this.schedule(() => {
      this.pending = false;
      this.call();
    });
  }
}
