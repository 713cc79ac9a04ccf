import { describe, expect, it } from "vitest";
import { approvalNotice, desktopStateFor, replyNotices, takeNew } from "../src/desktop/desktopState";
import { approvalLine, approvalSummary } from "../src/lib/approvalText";
import type { Approval, Bot } from "../src/lib/types";
import { approval } from "./approvalFixture";

const bot = (id: string, extra: Partial<Bot> = {}): Bot => ({
  id,
  name: id.toUpperCase(),
  color: "mauve",
  status: "active",
  ...extra,
});
const question = (payload: string | null | undefined, extra: Partial<Approval> = {}) =>
  approval("q1", { entity_type: "question", payload, reason: "Preciso de saber a conta", ...extra });

describe("approval texts", () => {
  it.each<[string, Approval, string]>([
    ["a decision reads its reason", approval("a1"), "Rita: Enviar a newsletter"],
    ["a question reads the question of its payload", question('{"question":"Que conta uso?"}'), "Rita: Que conta uso?"],
    ["a question with bad JSON falls back to the reason", question("{nope"), "Rita: Preciso de saber a conta"],
    ["a question without payload falls back to the reason", question(null), "Rita: Preciso de saber a conta"],
    ["a payload without a question falls back to the reason", question('{"options":[]}'), "Rita: Preciso de saber a conta"],
    ["a decision's payload question is not read", approval("a1", { payload: '{"question":"x"}' }), "Rita: Enviar a newsletter"],
    ["no requester name gives Um Zel", approval("a1", { requested_by_name: null }), "Um Zel: Enviar a newsletter"],
    ["no reason gives an empty text", approval("a1", { reason: null }), "Rita: "],
  ])("%s", (_name, input, line) => {
    expect(approvalLine(input)).toBe(line);
  });

  it("the summary is plain text of at most 200 characters", () => {
    const long = approval("a1", { reason: `**Publicar** o [site](https://x.pt) ${"muito ".repeat(60)}` });
    const summary = approvalSummary(long);
    expect(summary.startsWith("Rita: Publicar o site muito")).toBe(true);
    expect(summary.length).toBeLessThanOrEqual(200);
    expect(summary.endsWith("…")).toBe(true);
  });
});

describe("the state for the shell", () => {
  const background = JSON.stringify({ running: [{ focus: "a" }, { focus: "b" }], queued: 3 });
  it.each<[string, Parameters<typeof desktopStateFor>[0], object]>([
    [
      "nothing",
      { bots: [], unread: {}, attention: 0, activity: {}, approvals: [] },
      { unread: 0, attention: 0, team: [], approvals: [] },
    ],
    [
      "paused beats activity; activity beats idle; unread and background per agent",
      {
        bots: [bot("b1", { status: "paused" }), bot("b2", { background }), bot("b3", { color: "sage" })],
        unread: { b1: 2, b3: 5 },
        attention: 4,
        activity: { b1: "working", b2: "thinking" },
        approvals: [],
      },
      {
        unread: 7,
        attention: 4,
        team: [
          { id: "b1", name: "B1", state: "paused", unread: 2, background: 0, color: "mauve", status: "paused" },
          { id: "b2", name: "B2", state: "thinking", unread: 0, background: 2, color: "mauve", status: "active" },
          { id: "b3", name: "B3", state: "idle", unread: 5, background: 0, color: "sage", status: "active" },
        ],
        approvals: [],
      },
    ],
    [
      "approvals carry their one-line summary and whether they are questions",
      { bots: [], unread: {}, attention: 2, activity: {}, approvals: [approval("a1"), question('{"question":"Qual?"}')] },
      {
        approvals: [
          { id: "a1", title: "Rita: Enviar a newsletter", question: false },
          { id: "q1", title: "Rita: Qual?", question: true },
        ],
      },
    ],
    [
      "bad background JSON counts no task; null colour and status go out unchanged",
      {
        bots: [bot("b1", { background: "{oops", color: null as unknown as string, status: null as unknown as string })],
        unread: {},
        attention: 0,
        activity: {},
        approvals: [],
      },
      { team: [{ id: "b1", name: "B1", state: "idle", unread: 0, background: 0, color: null, status: null }] },
    ],
  ])("%s", (_name, inputs, expected) => {
    expect(desktopStateFor(inputs)).toMatchObject(expected);
  });
});

describe("toasts", () => {
  const bots = [bot("b1", { color: "sage" })];

  it.each<[string, Approval, object]>([
    [
      "a decision of a known agent, with its colour",
      approval("a1"),
      {
        title: "Rita pede aprovação",
        body: "Enviar a newsletter",
        botId: "b1",
        meta: { kind: "approval", approvalId: "a1", seed: "b1", color: "#1fc4ae" },
      },
    ],
    [
      "a question",
      question('{"question":"Que conta: a da empresa?"}'),
      { title: "Rita pergunta", body: "Que conta: a da empresa?", meta: { kind: "question", approvalId: "q1" } },
    ],
    [
      "an unknown requester without a name: Um Zel and no colour",
      approval("a2", { requested_by: "zz", requested_by_name: undefined }),
      {
        title: "Um Zel pede aprovação",
        body: "Enviar a newsletter",
        botId: "zz",
        meta: { kind: "approval", approvalId: "a2", seed: "zz" },
      },
    ],
  ])("%s", (_name, input, expected) => {
    const notice = approvalNotice(input, bots);
    expect(notice).toMatchObject(expected);
    if (!bots.some((b) => b.id === input.requested_by)) expect(notice.meta).not.toHaveProperty("color");
  });

  it("a reply toast for each agent whose count rose, none for a fall or the same count", () => {
    const team = [bot("b1", { last_message: "**Feito.**" }), bot("b2"), bot("b3", { last_message: "Erro: falhou" })];
    const notices = replyNotices(team, { b1: 1, b2: 3 }, { b1: 3, b2: 1, b3: 1 });
    expect(notices).toEqual([
      { title: "B1 respondeu", body: "Feito.", botId: "b1", meta: { kind: "message", seed: "b1", color: "#4f8dff" } },
      {
        title: "B3 não conseguiu terminar",
        body: "Abre a conversa para ver o que aconteceu e pedir-lhe que continue.",
        botId: "b3",
        meta: { kind: "message", seed: "b3", color: "#4f8dff" },
      },
    ]);
    expect(replyNotices(team, { b1: 2 }, { b1: 2 })).toEqual([]);
  });

  it("an approval is new only once", () => {
    const known = new Set(["a1"]);
    expect(takeNew(known, [approval("a1"), approval("a2")]).map((a) => a.id)).toEqual(["a2"]);
    expect(takeNew(known, [approval("a2")])).toEqual([]);
  });
});
