import { describe, expect, it } from "vitest";
import {
  addFiles,
  applyMention,
  chipAgents,
  commandMatches,
  mentionMatches,
  nextChip,
  recentConversations,
  waitingApprovals,
} from "../src/desktop/quick/quickModel";
import type { Approval, Bot } from "../src/lib/types";

const bot = (id: string, name: string, extra: Partial<Bot> = {}): Bot => ({
  id,
  name,
  color: "sage",
  status: "active",
  role: "member",
  ...extra,
});

describe("the quick window's lists", () => {
  it("chips: active agents, chief first, then by last message, seven at most", () => {
    const team = [
      ...Array.from({ length: 7 }, (_, i) => bot(`b${i}`, `Zel${i}`, { last_message_at: i * 10 })),
      bot("p", "Pausado", { status: "paused", last_message_at: 999 }),
      bot("c", "Chefe", { role: "chief", last_message_at: 1 }),
    ];
    expect(chipAgents(team).map((a) => a.id)).toEqual(["c", "b6", "b5", "b4", "b3", "b2", "b1"]);
  });

  it("recent conversations: paused ones too, only with a message, newest first, three", () => {
    const team = [
      bot("a", "A", { last_message: "x", last_message_at: 5 }),
      bot("b", "B", { last_message: "", last_message_at: 50 }),
      bot("p", "P", { status: "paused", last_message: "y", last_message_at: 30 }),
      bot("c", "C", { last_message: "z", last_message_at: 20 }),
      bot("d", "D", { last_message: "w" }),
    ];
    expect(recentConversations(team).map((a) => a.id)).toEqual(["p", "c", "a"]);
  });

  it.each([
    ["/", ["/abrir", "/equipa", "/definições"]],
    ["/e", ["/equipa"]],
    ["  /DEF resto", ["/definições"]],
    ["/x", []],
    ["olá /abrir", []],
  ])("commands for %j", (input, labels) => {
    expect(commandMatches(input).map((c) => c.label)).toEqual(labels);
  });

  const team = ["Ana", "Álvaro", "Bruno", "Carla", "Duarte", "Eva", "Inês"].map((n, i) => bot(`m${i}`, n));
  it.each([
    ["@", ["Ana", "Álvaro", "Bruno", "Carla", "Duarte"]],
    ["olá @a", ["Ana", "Álvaro"]],
    ["@al", ["Álvaro"]],
    ["@INE", ["Inês"]],
    ["email@a", []],
    ["@ana ", []],
    ["@@", []],
  ])("mentions for %j", (input, names) => {
    expect(mentionMatches(team, input).map((a) => a.name)).toEqual(names);
  });

  it("a chosen mention replaces the run typed after the @", () => {
    expect(applyMention("olá @ál", "Álvaro")).toBe("olá @Álvaro ");
    expect(applyMention("@", "Ana")).toBe("@Ana ");
  });

  it("Tab walks the chips both ways and starts from the first off the chips", () => {
    const chips = [bot("c", "Chefe"), bot("a", "Ana"), bot("r", "Rui")];
    expect(nextChip(chips, chips[0]!, false)?.id).toBe("a");
    expect(nextChip(chips, chips[2]!, false)?.id).toBe("c");
    expect(nextChip(chips, chips[0]!, true)?.id).toBe("r");
    expect(nextChip(chips, bot("x", "Fora"), false)?.id).toBe("c");
    expect(nextChip(chips, null, true)?.id).toBe("a");
    expect(nextChip([], null, false)).toBeNull();
  });

  it("files keep the first six; waiting approvals skip questions and keep three", () => {
    expect(addFiles([1, 2], [3, 4, 5, 6, 7])).toEqual([1, 2, 3, 4, 5, 6]);
    const ap = (id: string, entity_type: string): Approval => ({ id, status: "pending", entity_type, created_at: 0 });
    expect(
      waitingApprovals([ap("1", "question"), ap("2", "x"), ap("3", "x"), ap("4", "x"), ap("5", "x")]).map((a) => a.id),
    ).toEqual(["2", "3", "4"]);
  });
});
