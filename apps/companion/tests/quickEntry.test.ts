import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { whenFocused } from "../src/desktop/quick/whenFocused";

describe("whenFocused", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("runs at once when the page already has the focus", () => {
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
    const run = vi.fn();
    whenFocused(run, 150);
    expect(run).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(200);
    window.dispatchEvent(new Event("focus"));
    expect(run).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["the window's focus", () => window.dispatchEvent(new Event("focus"))],
    ["the limit", () => vi.advanceTimersByTime(150)],
  ])("without the focus waits for %s, and runs only once", (_, first) => {
    vi.spyOn(document, "hasFocus").mockReturnValue(false);
    const run = vi.fn();
    whenFocused(run, 150);
    vi.advanceTimersByTime(149);
    expect(run).not.toHaveBeenCalled();
    first();
    expect(run).toHaveBeenCalledTimes(1);
    window.dispatchEvent(new Event("focus"));
    vi.advanceTimersByTime(200);
    expect(run).toHaveBeenCalledTimes(1);
  });

  it("a cancel before the focus leaves it never run", () => {
    vi.spyOn(document, "hasFocus").mockReturnValue(false);
    const run = vi.fn();
    whenFocused(run, 150)();
    window.dispatchEvent(new Event("focus"));
    vi.advanceTimersByTime(200);
    expect(run).not.toHaveBeenCalled();
  });
});
