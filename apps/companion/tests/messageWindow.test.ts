import { renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { FIRST_WINDOW, firstPaint } from "../src/conversation/firstPaint";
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
