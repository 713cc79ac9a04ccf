import { describe, expect, it } from "vitest";
import { pageLeaves } from "../src/desktop/pageLeaves";

// Steps: a show's event with its number, a leave asked, or the frame the leave waits for.
type Step = ["show", number] | ["leave"] | ["frame"];

function run(steps: Step[]) {
  const hides: (number | null)[] = [];
  const frames: (() => void)[] = [];
  const shows: boolean[] = [];
  const leaves = pageLeaves(
    (show) => hides.push(show),
    (frame) => frames.push(frame),
  );
  for (const step of steps) {
    if (step[0] === "show") shows.push(leaves.shown(step[1]));
    else if (step[0] === "leave") leaves.leave();
    else frames.shift()?.();
  }
  return { hides, shows };
}

describe("a small page's hides matched with the shell's shows", () => {
  it.each<[string, Step[], (number | null)[], boolean[]]>([
    ["a leave in a known show hides that show", [["show", 4], ["leave"], ["frame"]], [4], [true]],
    ["a later show voids a pending leave", [["show", 4], ["leave"], ["show", 5], ["frame"]], [], [true, true]],
    // The key came before the first show's event: that show is the one left, not shown again.
    ["a leave before any show's event takes the next show", [["leave"], ["show", 7], ["frame"]], [7], [false]],
    ["a show after the adopted one still voids the leave", [["leave"], ["show", 7], ["show", 8], ["frame"]], [], [false, true]],
    ["a leave with no show at all hides without a number", [["leave"], ["frame"]], [null], []],
    ["a second leave answers once, for the show it knew", [["show", 2], ["leave"], ["leave"], ["frame"], ["frame"]], [2], [true]],
    [
      "the next leave after a hide is asked again",
      [["show", 1], ["leave"], ["frame"], ["show", 2], ["leave"], ["frame"]],
      [1, 2],
      [true, true],
    ],
  ])("%s", (_name, steps, hides, shows) => {
    expect(run(steps)).toEqual({ hides, shows });
  });
});
