import { describe, expect, it } from "vitest";
import { activityMap, countsFromList, defaultBot, seenFromList, unreadMap } from "../src/app/screenRules";
import { machineOrb, machineStatus } from "../src/sidebar/machineStatus";
import type { Bot } from "../src/lib/types";

const bot = (id: string, extra: Partial<Bot> = {}): Bot => ({ id, name: id, color: "amber", status: "active", ...extra });

describe("unread map", () => {
  it.each([
    ["counts above 0 only", { a: 2, b: 0 }, null, true, { a: 2 }],
    ["the open conversation is left out while the page is visible", { a: 2, b: 1 }, "a", true, { b: 1 }],
    ["…and counted while the page is hidden", { a: 2, b: 1 }, "a", false, { a: 2, b: 1 }],
    ["nothing open", {}, null, false, {}],
  ])("%s", (_name, counts, open, visible, expected) => {
    expect(unreadMap(counts, open, visible)).toEqual(expected);
  });

  it("an agent message newer than the last seen counts one; counts held by the page stay", () => {
    const bots = [
      bot("a", { last_role: "assistant", last_message_at: 200 }),
      bot("b", { last_role: "user", last_message_at: 300 }),
      bot("c", { last_role: "assistant", last_message_at: 100 }),
      bot("d", { last_role: "assistant", last_message_at: 50 }),
    ];
    expect(countsFromList(bots, { a: 150, b: 0, c: 100 }, { d: 3 })).toEqual({ a: 1, d: 3 });
    // the first list ever seen is all read
    expect(countsFromList(bots, seenFromList(bots), {})).toEqual({});
  });
});

describe("activity map", () => {
  const bots = [bot("a", { activity: "working" }), bot("b", { activity: null }), bot("c", { activity: "" }), bot("d")];
  it.each([
    ["each agent's own activity", null, null, { a: "working" }],
    ["the open conversation's pending reply, thinking", "b", "thinking", { a: "working", b: "thinking" }],
    ["the pending reply in agent mode wins over the agent's own", "a", "thinking", { a: "thinking" }],
    ["no pending reply leaves the open agent's own", "a", null, { a: "working" }],
  ])("%s", (_name, open, pending, expected) => {
    expect(activityMap(bots, open, pending)).toEqual(expected);
  });
});

it("the agent opened by default: the remembered one, else the chief, else the first", () => {
  const bots = [bot("x"), bot("chief", { role: "chief" })];
  expect(defaultBot(bots, "x")).toBe("x");
  expect(defaultBot(bots, "gone")).toBe("chief");
  expect(defaultBot([bot("x")], null)).toBe("x");
  expect(defaultBot([], null)).toBeNull();
});

describe("machine rows of the side list", () => {
  it.each([
    [false, undefined, "Desligada", null],
    [false, { working: 2, waiting: 1 }, "Desligada", null],
    [true, undefined, "Ligada", null],
    [true, { working: 0, waiting: 0 }, "Ligada", null],
    [true, { working: 1, waiting: 0 }, "A trabalhar", "working"],
    [true, { working: 3, waiting: 0 }, "A trabalhar · 3 sessões", "working"],
    [true, { working: 3, waiting: 1 }, "À espera de ti", "breathing"],
  ])("online %s, activity %j: %s", (online, activity, status, orb) => {
    const device = { id: "m", name: "Mac", online };
    expect(machineStatus(device, activity)).toBe(status);
    expect(machineOrb(device, activity)).toBe(orb);
  });
});
