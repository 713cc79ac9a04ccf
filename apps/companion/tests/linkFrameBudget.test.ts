// How much of a flood one frame applies, and what waits for the next.
import { describe, expect, it } from "vitest";
import { FRAME_APPLY_MS, ManagerStore } from "../src/link/protocol/managerStore";
import { applyLiveWhile, newItemIndex, newView, type Update } from "../src/link/protocol/transcript";

const chunk = (text: string): Update => ({ sessionUpdate: "agent_message_chunk", content: { type: "text", text } });
const words = (n: number, from = 0) => Array.from({ length: n }, (_, i) => chunk(`${from + i} `));
const counted = (n: number) => Array.from({ length: n }, (_, i) => `${i} `).join("");
const textOf = (store: ManagerStore) =>
  store
    .getSnapshot()
    .active!.items.map((i) => ("text" in i ? i.text : ""))
    .join("");

// A store on hand-run frames whose clock moves 1 ms each time it is read.
function flooded() {
  const frames: (() => void)[] = [];
  let now = 0;
  const store = new ManagerStore(
    null,
    () => undefined,
    (run) => void frames.push(run),
    () => now++,
  );
  store.setActive(newView("s1", "/w", null));
  frames.splice(0).forEach((run) => run());
  let told = 0;
  store.subscribe(() => told++);
  const frame = () => frames.splice(0).forEach((run) => run());
  return { store, frame, told: () => told, waiting: () => frames.length };
}

describe("applyLiveWhile", () => {
  it.each([
    ["while asked to", 3, "0 1 2 "],
    ["at least one, so a run always moves on", 1, "0 "],
    ["no more than the run holds", 5, "0 1 2 3 4 "],
  ])("takes updates %s", (_, asked, text) => {
    let asks = 0;
    const part = applyLiveWhile(
      newView("s1", "/w", null),
      words(5),
      () => undefined,
      newItemIndex(),
      () => ++asks < asked,
    );
    expect(part.applied).toBe(Math.min(asked, 5));
    expect(part.view.items.map((i) => ("text" in i ? i.text : ""))).toEqual([text]);
  });
});

describe("ManagerStore frame budget", () => {
  it("a frame applies what fits its budget; the rest follows in the next frames, in order, none lost", () => {
    const { store, frame, told, waiting } = flooded();
    for (const u of words(20)) store.queueLive("s1", u);
    frame();
    // the clock moves 1 ms per read: once to start, once before each update after the first
    const perFrame = FRAME_APPLY_MS;
    expect(textOf(store)).toBe(counted(perFrame));
    expect(told()).toBe(1);
    expect(waiting()).toBe(1);
    // arrivals while the run is carried over queue behind it
    for (const u of words(5, 20)) store.queueLive("s1", u);
    while (waiting() > 0) frame();
    expect(textOf(store)).toBe(counted(25));
    expect(told()).toBe(Math.ceil(25 / perFrame));
  });

  it("a read that is not a view's sees the whole run at once, and a change lands after it", () => {
    const { store, frame } = flooded();
    for (const u of words(20)) store.queueLive("s1", u);
    frame();
    expect(store.current.active!.items).toHaveLength(1);
    expect(textOf(store)).toBe(counted(20));
    store.set({ error: "x" });
    expect(store.getSnapshot().error).toBe("x");
  });
});
