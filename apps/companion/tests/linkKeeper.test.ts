// How a machine's transcripts are kept: memory, the store, and when a save happens.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { newView, type LinkSessionView } from "../src/link/protocol/transcript";
import { MEMORY_VIEWS, SAVE_DELAY, TranscriptKeeper } from "../src/link/protocol/transcriptKeeper";
import { MemoryCache } from "./linkEngine";

const withText = (id: string): LinkSessionView => ({
  ...newView(id, "/w", null),
  items: [{ kind: "agent", id: `a-${id}`, text: id }],
});

function keeper(first: LinkSessionView | null = null) {
  const store = new MemoryCache();
  let savable = first;
  const kept = new TranscriptKeeper(store, "m1", () => savable);
  return { kept, store, show: (view: LinkSessionView | null) => (savable = view) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("TranscriptKeeper", () => {
  it("keeps the last views in memory and every one in the store under the machine's key", () => {
    const { kept, store, show } = keeper();
    const ids = Array.from({ length: MEMORY_VIEWS + 1 }, (_, i) => `s${i}`);
    for (const id of ids) {
      show(withText(id));
      kept.saveNow();
    }
    // saved again, the first kept is the newest and is not the one dropped
    show(withText("s1"));
    kept.saveNow();
    expect(store.puts).toEqual([...ids.map((id) => `m1:${id}`), "m1:s1"]);
    expect(ids.filter((id) => kept.remembered(id))).toEqual(ids.slice(1));
    show(withText("extra"));
    kept.saveNow();
    expect(kept.remembered("s2")).toBeUndefined();
    expect(kept.remembered("s1")).toBeDefined();
  });

  it.each([
    ["no view may be saved (none open, or one still opening)", null],
    ["the view is empty", newView("s1", "/w", null)],
  ])("saves nothing when %s", (_, view) => {
    const { kept, store } = keeper(view);
    kept.saveNow();
    expect(store.puts).toEqual([]);
    expect(kept.remembered("s1")).toBeUndefined();
  });

  it("a save waits for a quiet moment after the last schedule; saving at once ends the wait", async () => {
    const { kept, store } = keeper(withText("s1"));
    kept.schedule();
    await vi.advanceTimersByTimeAsync(SAVE_DELAY - 500);
    kept.schedule();
    await vi.advanceTimersByTimeAsync(SAVE_DELAY - 1);
    expect(store.puts).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(store.puts).toEqual(["m1:s1"]);
    kept.schedule();
    kept.saveNow();
    await vi.advanceTimersByTimeAsync(SAVE_DELAY * 2);
    expect(store.puts).toEqual(["m1:s1", "m1:s1"]);
  });

  it("reads a session of this machine only", async () => {
    const { kept, store } = keeper();
    await store.put("m2:s1", withText("s1"));
    expect(await kept.read("s1")).toBeNull();
    await store.put("m1:s1", withText("s1"));
    expect((await kept.read("s1"))?.items).toEqual(withText("s1").items);
  });
});
