import assert from "node:assert/strict";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { isDeepStrictEqual } from "node:util";
import { after, describe, it } from "node:test";
import { EngineChild, runKalvo, tempDir, type Message } from "./harness.js";

const engines: EngineChild[] = [];
after(() => engines.forEach((engine) => engine.kill()));
const started = async (e: NodeJS.ProcessEnv) => {
  const engine = await EngineChild.started(e);
  engines.push(engine);
  return engine;
};

const env = () => ({ PATH: process.env.PATH, HOME: tempDir("kalvo-home-"), KALVO_ENGINE_HOME: tempDir("kalvo-sessions-") });

/** What the turn says live that also goes into the history; with the prompt, what a load replays. */
const HISTORY = new Set(["agent_message_chunk", "agent_thought_chunk", "tool_call", "tool_call_update", "plan", "session_info_update"]);
const REPLAYED = new Set([...HISTORY, "user_message_chunk"]);

/** A `session/load`: the session's history updates between the request and its answer, and the answer's place. */
async function load(engine: EngineChild, sessionId: string) {
  const from = engine.seen.length;
  const answer = await engine.request("session/load", { sessionId, cwd: "/tmp/projeto", mcpServers: [] });
  const end = engine.seen.indexOf(answer);
  const window = engine.seen
    .map((m, i) => ({ m, i }))
    .slice(from, end)
    .filter(({ m }) => m.params?.sessionId === sessionId && REPLAYED.has(m.params.update?.sessionUpdate));
  return { window, replay: window.map(({ m }) => m.params.update), end };
}

/** The client's transcript rule for text: a chunk joins the item before it when that is of its kind. */
function items(updates: any[]): { kind: string; text: string }[] {
  const kinds: Record<string, string> = { user_message_chunk: "user", agent_message_chunk: "agent", agent_thought_chunk: "thought" };
  const out: { kind: string; text: string }[] = [];
  for (const u of updates) {
    const kind = kinds[u.sessionUpdate] ?? (u.sessionUpdate === "tool_call" || u.sessionUpdate === "plan" ? u.sessionUpdate : null);
    if (!kind) continue;
    const last = out.at(-1);
    if (last && last.kind === kind && kind in { user: 1, agent: 1, thought: 1 }) last.text += u.content.text;
    else out.push({ kind, text: u.content?.text ?? "" });
  }
  return out;
}

describe("a load while the session's turn runs", () => {
  it("replays a snapshot once and holds the live updates until it is answered", async () => {
    // A long stored history, so that each replay lasts longer than a step of the turn.
    const e = env();
    const sessionId = "sessao-longa";
    const history = [
      { sessionUpdate: "user_message_chunk", content: { type: "text", text: "conta até 3000" } },
      ...Array.from({ length: 3000 }, (_, i) => ({ sessionUpdate: "agent_message_chunk", content: { type: "text", text: `${i} ` } })),
    ];
    const record = { sessionId, cwd: "/tmp/projeto", title: "Contar", updatedAt: Date.now(), modelId: "kalvo-rapido", modeId: "normal", allowEdits: false, turns: 1, history };
    writeFileSync(join(e.KALVO_ENGINE_HOME, `${sessionId}.json`), JSON.stringify(record));
    const engine = await started(e);
    let ended = false;
    const running = engine.prompt(sessionId, "resume").then((answer) => ((ended = true), answer));
    const isLive = (m: Message) => m.method === "session/update" && HISTORY.has(m.params.update.sessionUpdate);
    const loads: Awaited<ReturnType<typeof load>>[] = [];
    while (!ended) {
      // Asked just after the turn said something, in the middle of its steps.
      await new Promise((resolve) => setTimeout(resolve, 10));
      const from = engine.seen.length;
      await Promise.race([engine.waitFor(isLive, from), running]);
      if (!ended) loads.push(await load(engine, sessionId));
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
    const stop = engine.seen.length;
    const whole = (await load(engine, sessionId)).replay;
    assert.ok(loads.length > 2);
    // A replay is the run of the session's history just before the answer that is the history's
    // start; what precedes it in the window was on its way before the load was read.
    const replayed = new Set<number>();
    const replays = loads.map(({ window, end }) => {
      let k = window.length;
      while (k > 0 && !isDeepStrictEqual(window.slice(-k).map(({ m }) => m.params.update), whole.slice(0, k))) k -= 1;
      for (const { i } of window.slice(window.length - k)) replayed.add(i);
      return { replay: whole.slice(0, k), end };
    });
    for (const { replay, end } of replays) {
      assert.ok(replay.length > 0, "a replay is the history as it was, each update once, nothing in between");
      // What the turn said after the snapshot comes after the answer, outside every replay, and completes it.
      const live = engine.seen
        .map((m, i) => ({ m, i }))
        .filter(({ m, i }) => i > end && i < stop && !replayed.has(i) && isLive(m))
        .map(({ m }) => m.params.update);
      assert.deepEqual([...replay, ...live], whole);
    }
    await engine.close();
  });
});

describe("the replayed history", () => {
  it("keeps two prompts without an answer between them apart", async () => {
    const engine = await started(env());
    const sessionId = await engine.newSession();
    for (const text of ["primeiro lento", "segundo lento"]) {
      const answer = engine.prompt(sessionId, text);
      engine.notify("session/cancel", { sessionId });
      assert.equal((await answer).result.stopReason, "cancelled");
    }
    const users = items((await load(engine, sessionId)).replay).filter((i) => i.kind === "user");
    assert.deepEqual(users.map((i) => i.text), ["primeiro lento", "segundo lento"]);
    await engine.close();
  });
});

describe("a session removed with a prompt queued behind", () => {
  it("stays removed, and the queued prompt is refused", async () => {
    const e = env();
    const engine = await started(e);
    const sessionId = await engine.newSession();
    const removing = engine.prompt(sessionId, "podes apagar");
    const queued = engine.prompt(sessionId, "e depois isto");
    assert.equal((await removing).result.stopReason, "end_turn");
    assert.deepEqual((await queued).error, { code: -32002, message: `sessão desconhecida: ${sessionId}`, data: { sessionId } });
    assert.deepEqual((await engine.call("session/list", {})).sessions, []);
    assert.equal(existsSync(join(e.KALVO_ENGINE_HOME, `${sessionId}.json`)), false);
    await engine.close();
  });
});

describe("error answers", () => {
  it("speak Portuguese, whoever made them", async () => {
    const engine = new EngineChild(env());
    engines.push(engine);
    const before = await engine.request("session/list", {});
    assert.deepEqual(before.error, { code: -32600, message: "pedido recusado: falta o initialize" });
    await engine.call("initialize", { protocolVersion: 1, clientCapabilities: {}, clientInfo: { name: "kalvo-app", version: "1" } });
    const sessionId = await engine.newSession();
    const cases: [string, unknown, { code: number; message: string; data?: unknown }][] = [
      ["session/load", { sessionId: "nao-existe", cwd: "/", mcpServers: [] }, { code: -32002, message: "sessão desconhecida: nao-existe", data: { sessionId: "nao-existe" } }],
      ["session/set_model", { sessionId, modelId: "nenhum" }, { code: -32602, message: "modelo desconhecido: nenhum", data: { modelId: "nenhum" } }],
      ["session/set_mode", { sessionId, modeId: "nenhum" }, { code: -32602, message: "modo desconhecido: nenhum", data: { modeId: "nenhum" } }],
      ["session/prompt", { sessionId }, { code: -32602, message: "parâmetros inválidos: prompt" }],
      ["session/inventado", {}, { code: -32601, message: "método desconhecido: session/inventado", data: { method: "session/inventado" } }],
    ];
    for (const [method, params, error] of cases) assert.deepEqual((await engine.request(method, params)).error, error, method);
    const lines: [string, { code: number; message: string }][] = [
      ["isto não é JSON", { code: -32700, message: "mensagem ilegível: não é JSON" }],
      ["[1, 2]", { code: -32600, message: "pedido inválido: lotes de mensagens não são aceites" }],
      ["42", { code: -32600, message: "pedido inválido: a mensagem não é um objeto" }],
    ];
    for (const [line, error] of lines) {
      const from = engine.seen.length;
      engine.writeLine(line);
      const refusal: Message = await engine.waitFor((m) => m.id === null, from);
      assert.deepEqual(refusal.error, error, line);
    }
    await engine.close();
  });
});

describe("without a home directory", () => {
  const bare = { PATH: process.env.PATH };
  it("fails the version check as the agent fails, with one reason", () => {
    const version = runKalvo(["--version"], bare);
    const agent = runKalvo(["agent", "--no-leader", "stdio"], bare);
    for (const run of [version, agent]) {
      assert.equal(run.code, 1);
      assert.equal(run.stdout, "");
      assert.equal(run.stderr, "kalvo: sem HOME nem KALVO_ENGINE_HOME: não há onde guardar as sessões\n");
    }
  });

  it("runs both with a sessions folder of its own", async () => {
    const own = { ...bare, KALVO_ENGINE_HOME: tempDir("kalvo-sessions-") };
    assert.deepEqual(runKalvo(["--version"], own), { code: 0, stdout: "0.4.2-standin\n", stderr: "" });
    const engine = await started(own);
    assert.deepEqual(await engine.call("session/list", {}), { sessions: [] });
    await engine.close();
  });
});
