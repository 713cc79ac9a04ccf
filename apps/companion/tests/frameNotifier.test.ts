import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FrameNotifier } from "../src/link/protocol/frameNotifier";

// A notifier on hand-run frames: each request runs at the next `frame()`.
function notifier() {
  const frames: (() => void)[] = [];
  let calls = 0;
  const n = new FrameNotifier(
    () => (calls += 1),
    (run) => void frames.push(run),
  );
  const frame = () => frames.splice(0).forEach((run) => run());
  return { n, frame, calls: () => calls, scheduled: () => frames.length };
}

describe("FrameNotifier.hold", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    ["the awaited result comes", "settle"],
    ["the awaited result fails", "fail"],
    ["the wait runs out", "timeout"],
  ])("what is asked for while held is called once, at once, %s", async (_, how) => {
    const { n, frame, calls, scheduled } = notifier();
    let settle!: () => void;
    let fail!: () => void;
    n.hold(
      new Promise<void>((ok, no) => {
        settle = ok;
        fail = () => no(new Error("x"));
      }),
      50,
    );
    n.request();
    n.request();
    frame();
    expect([calls(), scheduled()]).toEqual([0, 0]);
    if (how === "settle") settle();
    if (how === "fail") fail();
    await vi.advanceTimersByTimeAsync(how === "timeout" ? 50 : 0);
    expect([calls(), scheduled()]).toEqual([1, 0]);
    // later requests go back to frames
    n.request();
    expect([calls(), scheduled()]).toEqual([1, 1]);
    frame();
    expect(calls()).toBe(2);
  });

  it("a second hold keeps what was asked for during the first", async () => {
    const { n, calls } = notifier();
    n.hold(new Promise(() => undefined), 50);
    n.request();
    n.hold(Promise.resolve(), 50);
    await vi.advanceTimersByTimeAsync(0);
    expect(calls()).toBe(1);
    await vi.advanceTimersByTimeAsync(60);
    expect(calls()).toBe(1);
  });

  it("a hold with nothing asked for draws nothing", async () => {
    const { n, calls, scheduled } = notifier();
    n.hold(Promise.resolve(), 50);
    await vi.advanceTimersByTimeAsync(60);
    expect([calls(), scheduled()]).toEqual([0, 0]);
  });
});
