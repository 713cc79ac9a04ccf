// What the manager does with what an agent declares and answers: a plain agent that can
// neither replay nor list sessions, a list that fails, a vendor list that never comes.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LinkRpcError } from "../src/link/protocol/linkConnection";
import type { Device } from "../src/link/protocol/linkDevice";
import { LinkSessionManager } from "../src/link/protocol/sessionManager";
import { AGENT_CAPABILITIES, FakeTransport, flush, type FakeChannel } from "./linkFakes";
import { MemoryCache } from "./linkEngine";
import { cachedRecord, type CachedSession } from "../src/link/protocol/sessionCache";
import { newView, type LinkItem } from "../src/link/protocol/transcript";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

type Answer = ((params: Record<string, unknown>) => unknown) | "silent" | LinkRpcError;

// An agent on a fake channel answering each method as the table says; any other method is
// not found, as a standard agent answers it.
function scriptedAgent(channel: FakeChannel, answers: Record<string, Answer>) {
  const send = channel.send.bind(channel);
  channel.send = (text) => {
    send(text);
    if (text === "ping") return;
    const m = JSON.parse(text);
    if (m.id === undefined) return;
    const answer = answers[m.method] ?? new LinkRpcError(-32601, `"Method not found": ${m.method}`);
    if (answer === "silent") return;
    queueMicrotask(() =>
      channel.receive(
        answer instanceof LinkRpcError
          ? { jsonrpc: "2.0", id: m.id, error: { code: answer.code, message: answer.message, data: answer.data } }
          : { jsonrpc: "2.0", id: m.id, result: answer(m.params) },
      ),
    );
  };
}

const machine = { id: "m1", name: "M" } as Device;

async function managerWith(answers: Record<string, Answer>, cache = new MemoryCache()) {
  const transport = new FakeTransport();
  const manager = new LinkSessionManager(transport, machine, { cache, frame: (run) => void setTimeout(run, 16) });
  manager.start();
  const connect = async () => {
    const channel = transport.accept();
    scriptedAgent(channel, answers);
    await flush();
    await vi.advanceTimersByTimeAsync(20);
    return channel;
  };
  const channel = await connect();
  return { manager, transport, cache, channel, connect };
}

const methods = (channel: FakeChannel) => channel.messages().flatMap((m) => (typeof m.method === "string" ? [m.method] : []));

// The SDK's example agent: no loading, no listing, no vendor extension.
let created = 0;
const plain: Record<string, Answer> = {
  initialize: () => ({ protocolVersion: 1, agentCapabilities: { loadSession: false } }),
  "session/new": () => ({ sessionId: `p${++created}` }),
  "session/prompt": "silent",
};

describe("a standard agent that offers neither loading nor listing", () => {
  it("is never asked to list or load, keeps the sessions made here, and ends their work when a prompt is answered", async () => {
    const { manager, channel, cache, connect, transport } = await managerWith(plain);
    expect(manager.getSnapshot()).toMatchObject({ status: "online", sessionsLoaded: true, sessions: [], error: null });

    void manager.send("olá");
    await vi.advanceTimersByTimeAsync(20);
    const first = manager.getSnapshot().active!.id;
    expect(manager.getSnapshot().sessions).toMatchObject([{ id: first, activity: "working" }]);
    const prompt = channel.messages().find((m) => m.method === "session/prompt")!;
    channel.receive({ jsonrpc: "2.0", id: prompt.id, result: { stopReason: "end_turn" } });
    await vi.advanceTimersByTimeAsync(20);
    expect(manager.getSnapshot().sessions).toMatchObject([{ id: first, activity: "idle" }]);
    expect(manager.getSnapshot().active!.running).toBe(false);
    await vi.advanceTimersByTimeAsync(1500);
    expect(cache.puts).toEqual([`m1:${first}`]);

    // another session, then back: the first shows what was kept of it and says it is not replayed
    await manager.newSession("/outra");
    await manager.openSession(first);
    await vi.advanceTimersByTimeAsync(20);
    expect(manager.getSnapshot()).toMatchObject({ opening: false, fromCache: false, notReplayed: true, error: null });
    expect(manager.getSnapshot().active!.items).toMatchObject([{ kind: "user", text: "olá" }]);
    expect(
      manager
        .getSnapshot()
        .sessions.map((s) => s.id)
        .sort(),
    ).toEqual([first, "p2"].sort());

    // a reconnection keeps the open transcript as it is
    channel.end();
    await vi.advanceTimersByTimeAsync(600);
    expect(transport.opens).toHaveLength(2);
    const again = await connect();
    expect(manager.getSnapshot()).toMatchObject({ status: "online", notReplayed: true, error: null });
    expect(manager.getSnapshot().active!.items).toMatchObject([{ kind: "user", text: "olá" }]);
    for (const used of [channel, again]) {
      expect(methods(used)).not.toContain("session/load");
      expect(methods(used)).not.toContain("session/list");
    }
    manager.dispose();
  });

  it("lists the sessions this machine kept from an earlier visit, and only those", async () => {
    const cache = new MemoryCache();
    const kept = (id: string, title: string | null, items: LinkItem[], savedAt: number) =>
      cachedRecord({ ...newView(id, "/projeto", title), items }, savedAt);
    const said = (text: string): LinkItem[] => [
      { kind: "user", id: "u", text },
      { kind: "agent", id: "a", text: "feito" },
    ];
    cache.records.set("m1:antiga", kept("antiga", null, said("x".repeat(100)), 1000));
    cache.records.set("m1:nomeada", kept("nomeada", "Com nome", said("olá"), 2000));
    cache.records.set("m2:outra", kept("outra", "De outra máquina", said("olá"), 3000));
    // a record of another shape, from an older page or a damaged store
    cache.records.set("m1:estranha", { items: "x", title: 5, cwd: null, savedAt: "ontem" } as unknown as CachedSession);
    const { manager } = await managerWith(plain, cache);
    expect(manager.getSnapshot()).toMatchObject({ sessionsLoaded: true, unlisted: true });
    expect(manager.getSnapshot().sessions).toEqual([
      { id: "nomeada", title: "Com nome", cwd: "/projeto", updatedAt: 2000, activity: null },
      { id: "antiga", title: "x".repeat(80), cwd: "/projeto", updatedAt: 1000, activity: null },
      { id: "estranha", title: null, cwd: "", updatedAt: 0, activity: null },
    ]);
    await manager.openSession("antiga");
    await vi.advanceTimersByTimeAsync(20);
    expect(manager.getSnapshot()).toMatchObject({ notReplayed: true, opening: false });
    expect(manager.getSnapshot().active!.items).toHaveLength(2);
    manager.dispose();
  });

  it("a kept session the agent loses while the store is read does not come back to the list", async () => {
    const cache = new MemoryCache();
    cache.records.set("m1:antiga", cachedRecord({ ...newView("antiga", "/p", "Antiga"), items: [] }, 1000));
    const answers: Record<string, Answer> = { ...plain, "session/prompt": new LinkRpcError(-32002, "Resource not found") };
    const { manager, channel, connect } = await managerWith(answers, cache);
    await manager.openSession("antiga");
    await vi.advanceTimersByTimeAsync(20);
    let release = () => {};
    const read = cache.kept.bind(cache);
    cache.kept = async (id) => {
      const kept = await read(id);
      await new Promise<void>((done) => (release = done));
      return kept;
    };
    channel.end();
    await vi.advanceTimersByTimeAsync(600);
    await connect();
    manager.send("olá");
    await vi.advanceTimersByTimeAsync(20);
    expect(manager.getSnapshot().gone).toBe(true);
    release();
    await flush();
    expect(manager.getSnapshot().sessions.map((s) => s.id)).not.toContain("antiga");
    manager.dispose();
  });

  it("an agent that can list after a reconnection is no longer read as unlisted", async () => {
    const answers: Record<string, Answer> = { ...plain };
    const { manager, channel, connect } = await managerWith(answers);
    expect(manager.getSnapshot().unlisted).toBe(true);
    answers.initialize = () => ({ agentCapabilities: AGENT_CAPABILITIES });
    answers["session/list"] = () => ({ sessions: [{ sessionId: "a" }] });
    channel.end();
    await vi.advanceTimersByTimeAsync(600);
    await connect();
    expect(manager.getSnapshot()).toMatchObject({ unlisted: false, sessions: [{ id: "a" }] });
    manager.dispose();
  });

  it("a session it creates is live, not marked as unreplayed", async () => {
    const { manager } = await managerWith(plain);
    await manager.newSession("/w");
    expect(manager.getSnapshot()).toMatchObject({ notReplayed: false, opening: false });
    manager.dispose();
  });
});

describe("session list answers", () => {
  const listing = (extra: Record<string, Answer>): Record<string, Answer> => ({
    initialize: () => ({ agentCapabilities: AGENT_CAPABILITIES }),
    "session/new": () => ({ sessionId: "novo" }),
    "session/load": () => ({}),
    ...extra,
  });

  it("a list answered with method not found reads as an agent that cannot list: no alert, the sessions made here stay", async () => {
    const { manager, channel, connect } = await managerWith(listing({}));
    expect(manager.getSnapshot()).toMatchObject({ sessionsLoaded: true, error: null, sessions: [] });
    await manager.newSession("/w");
    channel.end();
    await vi.advanceTimersByTimeAsync(600);
    const again = await connect();
    expect(methods(again)).toEqual(["initialize", "session/list", "_kalvo/sessions/list", "session/load"]);
    expect(manager.getSnapshot().sessions.map((s) => s.id)).toEqual(["novo"]);
    expect(manager.getSnapshot().error).toBeNull();
    manager.dispose();
  });

  it.each([
    [
      "initialize",
      listing({ initialize: new LinkRpcError(-32603, "Internal error") }),
      "Não foi possível iniciar o agente: Internal error",
    ],
    [
      "session/list",
      listing({ "session/list": new LinkRpcError(-32603, "Internal error") }),
      "Não foi possível listar as sessões: Internal error",
    ],
  ])("a failed %s shows the agent's message after a Portuguese prefix", async (_method, answers, shown) => {
    const { manager } = await managerWith(answers);
    expect(manager.getSnapshot().error).toBe(shown);
    manager.dispose();
  });

  it("a session opened while the vendor's list is still awaited is loaded once", async () => {
    const { manager, channel } = await managerWith(
      listing({ "session/list": () => ({ sessions: [{ sessionId: "a" }] }), "_kalvo/sessions/list": "silent" }),
    );
    await manager.openSession("a");
    const vendor = channel.messages().find((m) => m.method === "_kalvo/sessions/list")!;
    channel.receive({ jsonrpc: "2.0", id: vendor.id, result: { result: { sessions: [] } } });
    await vi.advanceTimersByTimeAsync(20);
    expect(methods(channel).filter((m) => m === "session/load")).toHaveLength(1);
    manager.dispose();
  });

  it("listed sessions show as soon as the list answers; the vendor's activities follow when they come", async () => {
    let vendorAnswer: (() => void) | null = null;
    const { manager, channel } = await managerWith(
      listing({
        "session/list": () => ({
          sessions: [
            { sessionId: "a", title: "Primeira", updatedAt: "2026-01-02T00:00:00Z" },
            { sessionId: "b", updatedAt: "2026-01-01T00:00:00Z" },
            { sessionId: "a", title: "Repetida", updatedAt: "2026-01-03T00:00:00Z" },
          ],
        }),
        "_kalvo/sessions/list": "silent",
      }),
    );
    // one row per id: the first entry of an id stands
    expect(manager.getSnapshot()).toMatchObject({ sessionsLoaded: true, error: null });
    expect(manager.getSnapshot().sessions.map((s) => [s.id, s.title, s.activity])).toEqual([
      ["a", "Primeira", null],
      ["b", null, null],
    ]);
    const vendor = channel.messages().find((m) => m.method === "_kalvo/sessions/list")!;
    vendorAnswer = () =>
      channel.receive({
        jsonrpc: "2.0",
        id: vendor.id,
        result: { result: { sessions: [{ sessionId: "b", activity: "working" }] } },
      });
    vendorAnswer();
    await vi.advanceTimersByTimeAsync(20);
    expect(manager.getSnapshot().sessions.map((s) => [s.id, s.activity])).toEqual([
      ["a", null],
      ["b", "working"],
    ]);
    manager.dispose();
  });
});

describe("stopping a turn", () => {
  it("answers the open session's permissions as cancelled after session/cancel, and leaves other sessions' requests", async () => {
    const { manager, channel } = await managerWith(plain);
    void manager.send("olá");
    await vi.advanceTimersByTimeAsync(20);
    const id = manager.getSnapshot().active!.id;
    const ask = (rpcId: number, sessionId: string, method = "session/request_permission") =>
      channel.receive({
        jsonrpc: "2.0",
        id: rpcId,
        method,
        params: { sessionId, toolCall: { toolCallId: `t${rpcId}` }, options: [] },
      });
    ask(7, id);
    ask(8, "outra");
    ask(9, id, "_vendor/ask");
    await vi.advanceTimersByTimeAsync(20);
    const before = channel.sent.length;
    manager.cancel();
    await vi.advanceTimersByTimeAsync(20);
    expect(channel.messages().slice(before)).toEqual([
      { jsonrpc: "2.0", method: "session/cancel", params: { sessionId: id } },
      { jsonrpc: "2.0", id: 7, result: { outcome: { outcome: "cancelled" } } },
    ]);
    expect(manager.getSnapshot().requests.map((r) => r.id)).toEqual([8, 9]);
    // the turn ends when the agent answers the prompt, not before
    expect(manager.getSnapshot().active!.running).toBe(true);
    manager.dispose();
  });
});

describe("a session the agent no longer has", () => {
  const lost = (error: LinkRpcError) => ({ ...plain, "session/prompt": error });

  it.each([
    ["the protocol's not found naming it", (id: string) => new LinkRpcError(-32002, "Resource not found", { sessionId: id })],
    ["the protocol's not found naming nothing", () => new LinkRpcError(-32002, "sessão desconhecida")],
    [
      "the SDK example's internal error",
      (id: string) => new LinkRpcError(-32603, "Internal error", { details: `Session ${id} not found` }),
    ],
  ])("%s: stays open, leaves the list and the cache, and takes no prompt", async (_shape, error) => {
    const cache = new MemoryCache();
    const answers: Record<string, Answer> = { ...plain, "session/prompt": () => ({ stopReason: "end_turn" }) };
    const { manager, channel } = await managerWith(answers, cache);
    await manager.send("olá");
    const id = manager.getSnapshot().active!.id;
    await vi.advanceTimersByTimeAsync(1600);
    expect(cache.records.has(`m1:${id}`)).toBe(true);
    answers["session/prompt"] = error(id);
    await manager.send("outra vez");
    const state = manager.getSnapshot();
    expect(state).toMatchObject({ gone: true, sessions: [], error: null });
    expect(state.active).toMatchObject({ id, running: false });
    expect(state.active!.items.map((i) => i.kind)).not.toContain("notice");
    expect(cache.records.has(`m1:${id}`)).toBe(false);
    const prompts = () => methods(channel).filter((m) => m === "session/prompt").length;
    const sent = prompts();
    await manager.send("e agora?");
    expect(prompts()).toBe(sent);
    await vi.advanceTimersByTimeAsync(1600);
    expect(cache.records.has(`m1:${id}`)).toBe(false);
    // another session takes prompts again
    await manager.newSession("/w");
    expect(manager.getSnapshot().gone).toBe(false);
    manager.dispose();
  });

  it.each([
    ["a not found naming another resource", new LinkRpcError(-32002, "Resource not found", { uri: "file:///x" })],
    ["another internal error", new LinkRpcError(-32603, "Internal error", { details: "boom" })],
  ])("%s is a failed turn, not a lost session", async (_shape, error) => {
    const { manager } = await managerWith(lost(error));
    await manager.send("olá");
    expect(manager.getSnapshot()).toMatchObject({ gone: false });
    expect(manager.getSnapshot().active!.items.at(-1)).toMatchObject({ kind: "notice" });
    manager.dispose();
  });
});
