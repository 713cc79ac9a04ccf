import { describe, expect, it } from "vitest";
import { FIRST_WINDOW, firstPaint } from "../src/conversation/firstPaint";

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
