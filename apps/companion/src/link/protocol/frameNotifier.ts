import { type FrameScheduler, pageFrame } from "../../lib/frame";

// Calls a function at most once per frame however often it is asked.
export class FrameNotifier {
  private pending = false;
  private held: Promise<unknown> | null = null;
  private asked = false;

  constructor(
    private readonly call: () => void,
    private readonly schedule: FrameScheduler = pageFrame,
  ) {}

  // Calls asked for from now on wait until `until` settles, `ms` at most, so
  // what it brings is drawn in the same frame as what came before it. A call
  // held back is made as soon as the wait ends, not at the next frame: its
  // render then starts while the browser would idle, and is in the next frame.
  hold(until: Promise<unknown>, ms: number): void {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const held: Promise<unknown> = Promise.race([
      until.catch(() => undefined),
      new Promise((done) => (timer = setTimeout(done, ms))),
    ]).finally(() => {
      clearTimeout(timer);
      if (this.held !== held) return;
      this.held = null;
      if (!this.asked) return;
      this.asked = false;
      this.call();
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
