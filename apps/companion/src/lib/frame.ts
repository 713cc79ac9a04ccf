// Frames of the page: a function run at the next animation frame, or 16 ms
// later while the page is hidden or has no frames.
export type FrameScheduler = (run: () => void) => void;

const HIDDEN_FRAME_MS = 16;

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

// Runs `run` in a task of its own once the next frame is drawn, so work that a
// render starts does not hold up the frame that shows it.
export const afterPaint: FrameScheduler = (run) => pageFrame(() => setTimeout(run, 0));

// Runs `run` in a task of its own once the frame after the next one has begun. WebKitGTK begins
// a frame once the one before it went to the window, so a small window's hide asked then finds
// the view holding the page's emptied frame and goes at once, instead of waiting for its draw.
export const afterPresented: FrameScheduler = (run) => pageFrame(() => afterPaint(run));

// Runs `run` in a task of its own once the page has drawn a frame for which `ready` held as the
// frame began, giving up after `frames` frames; a hidden page waits for its frames however long,
// never on a timer. Answers a function that cancels it.
export function whenDrawn(run: () => void, ready: () => boolean = () => true, frames = 60): () => void {
  let live = true;
  const next = (left: number) =>
    requestAnimationFrame(() => {
      if (!live) return;
      if (ready() || left <= 1) setTimeout(() => live && run(), 0);
      else next(left - 1);
    });
  next(frames);
  return () => {
    live = false;
  };
}
