import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { FIRST_WINDOW, firstPaint } from "../src/conversation/firstPaint";
import { nearEnd } from "../src/ui/scrollWindow";
import { useMessageWindow } from "../src/ui/useMessageWindow";

const of = (...lengths: number[]) => lengths.map((n) => ({ content: "x".repeat(n) }));

describe("firstPaint", () => {
  it.each([
    ["an empty thread", of(), 0],
    ["one long reply fills the screen alone", of(100, 5000, 40, 5000), 1],
    ["the last messages up to a screenful", of(900, 900, 900, 900), 3],
    ["short messages: the whole first window", of(...Array<number>(20).fill(50)), FIRST_WINDOW],
    ["fewer messages than the window", of(10, 10), 2],
  ])("%s", (_, messages, count) => {
    expect(firstPaint(messages)).toBe(count);
  });
});

describe("useMessageWindow", () => {
  it("draws the first window a step at a time, from the end, never drawing less than before", async () => {
    const box = { current: null };
    const starts: number[] = [];
    const { result } = renderHook(() => {
      const window = useMessageWindow(200, box, { first: 60, step: 60 }, 12);
      starts.push(window.start);
      return window;
    });
    await waitFor(() => expect(result.current.start).toBe(140));
    expect(starts[0]).toBe(188);
    expect(starts.every((start, i) => i === 0 || start <= starts[i - 1]!)).toBe(true);
    expect(new Set(starts).size).toBeGreaterThan(2);
    expect(result.current.hidden).toBe(140);
  });
});

describe("useMessageWindow while the end is followed", () => {
  // a log of 600 px whose entries are 100 px each, as many as the hook draws
  function followedLog(total: number, clientHeight = 600) {
    const el = { scrollTop: 0, clientHeight, scrollHeight: 0 };
    const box = { current: el as unknown as HTMLElement };
    // the content's height as the browser would lay out what a render drew
    const hook = renderHook(
      ({ total }) => {
        const window = useMessageWindow(total, box, { first: 60, step: 60 }, 60, 12);
        el.scrollHeight = (total - window.start) * 100;
        return window;
      },
      { initialProps: { total } },
    );
    // the end follower's word stands in for the user's scroll: away when it ends far from the end
    const scrollTo = (top: number) => {
      el.scrollTop = top;
      act(() => hook.result.current.onScroll(!nearEnd(el)));
    };
    function drawn() {
      return total - hook.result.current.start;
    }
    const grow = (n: number) => hook.rerender({ total: (total = n) });
    return { el, hook, drawn, scrollTo, grow };
  }

  it("draws only the last entries at the end, the whole window away from it, and keeps the view in place", () => {
    const log = followedLog(200);
    expect(log.drawn()).toBe(12);
    // the button still counts what the window hides
    expect(log.hook.result.current.hidden).toBe(140);
    log.grow(300);
    expect(log.drawn()).toBe(12);
    expect(log.hook.result.current.hidden).toBe(240);

    log.scrollTo(400);
    expect(log.drawn()).toBe(60);
    // 48 entries of 100 px drawn above the view push it down by as much
    expect(log.el.scrollTop).toBe(400 + 4800);
    expect(log.hook.result.current.hidden).toBe(240);

    log.scrollTo(log.el.scrollHeight - 600);
    expect(log.drawn()).toBe(12);
  });

  it.each([
    ["the button, at the end", 600, (log: ReturnType<typeof followedLog>) => act(() => log.hook.result.current.showMore()), 120],
    ["last entries too short to scroll away from the end", 2000, () => undefined, 60],
  ])("%s: the whole window is drawn", (_, height, change, drawn) => {
    const log = followedLog(200, height);
    change(log);
    expect(log.drawn()).toBe(drawn);
  });
});
