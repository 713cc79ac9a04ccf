import { describe, expect, it } from "vitest";
import { applyLiveEvent, noticeFor } from "../src/app/liveAgents";
import type { Bot } from "../src/lib/types";

const bots: Bot[] = [
  { id: "b1", name: "Rita", color: "mauve", status: "active", last_message: "antes" },
  { id: "b2", name: "Tomás", color: "dust", status: "active" },
];
const message = (role: "user" | "assistant", bot_id = "b1") => ({ id: "m9", bot_id, role, content: "**Feito.**", created_at: 9 });

describe("live changes in the agent list", () => {
  it.each([
    ["an agent patch", { type: "bot", patch: { id: "b2", status: "paused" } }, { b2: { status: "paused", name: "Tomás" } }],
    ["a patch of an unknown agent", { type: "bot", patch: { id: "zz", name: "X" } }, {}],
    ["a patch without id", { type: "bot", patch: { name: "X" } }, {}],
    [
      "a new message",
      { type: "message", patch: { message: message("assistant") } },
      { b1: { last_message: "**Feito.**", last_role: "assistant" } },
    ],
    ["another topic", { type: "os", patch: { approval: {} } }, {}],
  ])("%s", (_name, event, changed) => {
    const next = applyLiveEvent(bots, event);
    for (const bot of next)
      expect(bot).toMatchObject({ ...bots.find((b) => b.id === bot.id), ...(changed as Record<string, object>)[bot.id] });
    expect(next.map((b) => b.id)).toEqual(["b1", "b2"]);
  });

  it("a reply of a known agent gets a page toast; the user's own message and strangers do not", () => {
    expect(noticeFor(bots, { type: "message", patch: { message: message("assistant") } })).toEqual({
      id: "m9",
      title: "Rita respondeu",
      body: "Feito.",
      botId: "b1",
      kind: "message",
      seed: "b1",
      color: "#4f8dff",
    });
    expect(noticeFor(bots, { type: "message", patch: { message: message("user") } })).toBeNull();
    expect(noticeFor(bots, { type: "message", patch: { message: message("assistant", "zz") } })).toBeNull();
    expect(noticeFor(bots, { type: "bot", patch: { id: "b1" } })).toBeNull();
  });
});
