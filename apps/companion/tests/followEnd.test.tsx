import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useFollowEnd } from "../src/ui/useFollowEnd";

// A log of 500 px whose content the test grows; the browser's size reports are
// handed over by hand.
let report: () => void = () => undefined;
class FakeResizeObserver {
  constructor(callback: () => void) {
    report = callback;
  }
  observe() {}
  disconnect() {}
}

function Log() {
  const { box, onScroll } = useFollowEnd<HTMLDivElement>("s1");
  return (
    <div ref={box} onScroll={onScroll} data-testid="log">
      <div />
    </div>
  );
}

function mount() {
  const { getByTestId } = render(<Log />);
  const el = getByTestId("log");
  const size = { content: 1000, top: 0 };
  Object.defineProperty(el, "clientHeight", { get: () => 500 });
  Object.defineProperty(el, "scrollHeight", { get: () => size.content });
  Object.defineProperty(el, "scrollTop", {
    get: () => size.top,
    set: (v: number) => (size.top = Math.max(0, Math.min(v, size.content - 500))),
  });
  return { el, size };
}

describe("useFollowEnd", () => {
  beforeEach(() => vi.stubGlobal("ResizeObserver", FakeResizeObserver));
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    // the scroll its own pin causes is measured only once the content has grown
    ["its own scroll to the end", 1400, 500, false, 900],
    ["the user's scroll up away from the end", 1000, 100, false, 100],
    // content drawn above and the view kept in place: the log moved down, short of the end
    ["a move down short of the end", 1400, 600, false, 900],
    // the log shrank (its end drawn up to 400 by the browser) and grew again before the scroll was told
    ["a move up by the browser, told once the log grew again", 1400, 400, false, 900],
    ["the user's wheel up while the log grows", 1400, 400, true, 400],
  ])("after %s, content that grows moves the log or not", (_, grownTo, scrolledTo, wheel, after) => {
    const { el, size } = mount();
    act(() => report());
    expect(size.top).toBe(500);
    if (wheel) el.dispatchEvent(new Event("wheel"));
    size.content = grownTo;
    size.top = scrolledTo;
    act(() => void el.dispatchEvent(new Event("scroll")));
    size.content = 1400;
    act(() => report());
    expect(size.top).toBe(after);
  });
});
