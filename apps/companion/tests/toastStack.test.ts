import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { toastTrayAction, toNotice } from "../src/desktop/toast/toastActions";
import { createToastStack, TOAST_SHOWN_MS } from "../src/desktop/toast/toastStack";

describe("the toast stack", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const setup = () => {
    const changes: string[][] = [];
    const stack = createToastStack<{ id: string; title?: string }>((items) => changes.push(items.map((t) => t.id)));
    const ids = () => stack.items().map((t) => t.id);
    return { stack, ids, changes };
  };

  it("four toasts: the first is gone at once, three remain newest first, each leaves after 9000 ms", () => {
    const { stack, ids } = setup();
    for (const id of ["1", "2", "3", "4"]) stack.push({ id });
    expect(ids()).toEqual(["4", "3", "2"]);
    vi.advanceTimersByTime(TOAST_SHOWN_MS - 1);
    expect(ids()).toEqual(["4", "3", "2"]);
    vi.advanceTimersByTime(1);
    expect(ids()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("a held toast stays 20 s and leaves a full 9000 ms after the pointer leaves", () => {
    const { stack, ids } = setup();
    stack.push({ id: "a" });
    vi.advanceTimersByTime(8000);
    stack.hold("a", true);
    vi.advanceTimersByTime(20_000);
    expect(ids()).toEqual(["a"]);
    stack.hold("a", false);
    vi.advanceTimersByTime(TOAST_SHOWN_MS - 1);
    expect(ids()).toEqual(["a"]);
    vi.advanceTimersByTime(1);
    expect(ids()).toEqual([]);
  });

  it("a newer toast above the held one waits for the hold to end, so the held one stays under the pointer", () => {
    const { stack, ids } = setup();
    stack.push({ id: "old" });
    stack.push({ id: "below" });
    stack.push({ id: "above" });
    stack.hold("below", true);
    vi.advanceTimersByTime(TOAST_SHOWN_MS);
    expect(ids()).toEqual(["above", "below"]); // the one under the held toast went as due
    vi.advanceTimersByTime(20_000);
    stack.hold("below", false);
    expect(ids()).toEqual(["below"]);
    vi.advanceTimersByTime(TOAST_SHOWN_MS);
    expect(ids()).toEqual([]);
  });

  it("the toasts waiting above a held one go when it is dismissed, or pushed off the stack", () => {
    const { stack, ids } = setup();
    stack.push({ id: "b" });
    stack.push({ id: "a" });
    stack.hold("b", true);
    vi.advanceTimersByTime(TOAST_SHOWN_MS);
    stack.remove("b");
    expect(ids()).toEqual([]);
    stack.push({ id: "c" });
    stack.hold("c", true);
    stack.push({ id: "d" });
    vi.advanceTimersByTime(TOAST_SHOWN_MS);
    expect(ids()).toEqual(["d", "c"]);
    for (const id of ["e", "f"]) stack.push({ id });
    expect(ids()).toEqual(["f", "e"]); // "c" left the stack, and its hold with it
  });

  it("the same id replaces the old toast, moves to the top and gets a fresh 9000 ms", () => {
    const { stack, ids } = setup();
    stack.push({ id: "a", title: "velho" });
    stack.push({ id: "b" });
    vi.advanceTimersByTime(5000);
    stack.push({ id: "a", title: "novo" });
    expect(stack.items()).toEqual([{ id: "a", title: "novo" }, { id: "b" }]);
    vi.advanceTimersByTime(4000);
    expect(ids()).toEqual(["a"]);
    vi.advanceTimersByTime(5000);
    expect(ids()).toEqual([]);
  });

  it("removing clears the timer; dispose clears them all", () => {
    const { stack, ids, changes } = setup();
    stack.push({ id: "a" });
    stack.push({ id: "b" });
    stack.remove("a");
    expect(ids()).toEqual(["b"]);
    expect(vi.getTimerCount()).toBe(1);
    stack.hold("gone", false);
    expect(vi.getTimerCount()).toBe(1);
    stack.dispose();
    expect(vi.getTimerCount()).toBe(0);
    expect(changes).toEqual([["a"], ["b", "a"], ["b"]]);
  });
});

describe("a toast's buttons as tray actions", () => {
  const approval = toNotice({ id: "1", title: "t", body: "b", botId: "b_chefe", kind: "approval", approvalId: "ap:1" });
  const bare = toNotice({ id: "2", title: "t", body: "b", botId: null, kind: "info" });
  it.each([
    [approval, "view", "approval-open:ap:1"],
    [approval, "approve", "approve:ap:1"],
    [approval, "reject", "reject:ap:1"],
    [approval, "open", "bot:b_chefe"],
    [bare, "open", null],
    [bare, "approve", null],
  ] as const)("%#: %s", (toast, action, id) => expect(toastTrayAction(toast, action)).toBe(id));

  it("reads only text extras from the payload", () => {
    expect(toNotice({ id: "3", title: "t", body: "b", botId: null, seed: 7, color: "#fff", approvalId: null })).toEqual({
      id: "3",
      title: "t",
      body: "b",
      botId: null,
      kind: undefined,
      approvalId: undefined,
      seed: undefined,
      color: "#fff",
    });
  });
});
