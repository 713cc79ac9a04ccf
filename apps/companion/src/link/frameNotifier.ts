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

  constructor(
    private readonly call: () => void,
    private readonly schedule: FrameScheduler = pageFrame,
  ) {}

  request(): void {
    if (this.pending) return;
    this.pending = true;
    this.schedule(() => {
      this.pending = false;
      this.call();
    });
  }
}
