import { describe, expect, it } from "vitest";
import { activityMap, defaultBot, unreadMap } from "../src/app/screenRules";
import { countsOf, seenFromList, tallyList, tallyMessage, tallyRead, type Tallies } from "../src/app/unreadTally";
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
});

describe("unread tally", () => {
  const counted = (at: number, count = 1, fromList = false) => ({ count, at, fromList });

  it("an agent message newer than the last seen and than what was counted counts one more", () => {
    const bots = [
      bot("a", { last_role: "assistant", last_message_at: 200 }),
      bot("b", { last_role: "user", last_message_at: 300 }),
      bot("c", { last_role: "assistant", last_message_at: 100 }),
      bot("d", { last_role: "assistant", last_message_at: 50 }),
      bot("e", { last_role: "assistant", last_message_at: 400 }),
    ];
    const held: Tallies = { d: counted(50, 3), e: counted(300, 2) };
    expect(tallyList(held, bots, { a: 150, b: 0, c: 100 })).toEqual({
      a: counted(200, 1, true),
      d: counted(50, 3),
      e: counted(400, 3, true),
    });
    // the first list ever seen is all read
    expect(tallyList({}, bots, seenFromList(bots))).toEqual({});
  });

  it.each([
    ["claims the message the list counted", counted(200, 1, true), 200, counted(200, 1)],
    ["counts another of the same second", counted(200, 1), 200, counted(200, 2)],
    ["counts a newer one", counted(200, 1, true), 250, counted(250, 2)],
    ["counts an older one and still waits for the listed one", counted(200, 1, true), 150, counted(200, 2, true)],
    ["counts the first", undefined, 200, counted(200, 1)],
  ])("a message event %s", (_name, held, at, expected) => {
    expect(tallyMessage(held ? { a: held } : {}, "a", at)).toEqual({ a: expected });
  });

  it("a read agent counts nothing until a newer message, and the counts hold counts above 0 only", () => {
    const read = tallyRead({ a: counted(200, 2, true), b: counted(100) }, "a", 210);
    expect(read.a).toEqual(counted(210, 0));
    expect(countsOf(read)).toEqual({ b: 1 });
    expect(tallyList(read, [bot("a", { last_role: "assistant", last_message_at: 210 })], {})).toBe(read);
    expect(tallyRead(read, "zz", 5)).toBe(read);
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
