import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { EngineChild, isRequest, tempDir, type Message } from "./harness.js";

const NS = "_kalvo";
const env = () => ({ PATH: process.env.PATH, HOME: tempDir("kalvo-home-"), KALVO_ENGINE_HOME: tempDir("kalvo-sessions-") });

const kinds = (updates: any[]) => new Set(updates.map((u) => u.sessionUpdate));
const agentText = (updates: any[]) =>
  updates.filter((u) => u.sessionUpdate === "agent_message_chunk").map((u) => u.content.text).join("");
const lastTool = (updates: any[], toolCallId: string) =>
  updates.filter((u) => u.toolCallId === toolCallId).at(-1);
const activities = (engine: EngineChild, from: number) =>
  engine.seen
    .slice(from)
    .filter((m) => m.method === `${NS}/sessions/changed`)
    .flatMap((m) => m.params.upserted.map((u: any) => u.activity));

describe("a prompt turn", () => {
  let engine: EngineChild;
  before(async () => {
    engine = await EngineChild.started(env());
  });
  after(() => engine.close());

  it("streams thoughts, a plan, tool calls with output, text and the end of the turn", async () => {
    const sessionId = await engine.newSession();
    const from = engine.seen.length;
    const answer = await engine.prompt(sessionId, "Resume este projeto");
    assert.deepEqual(answer.result, { stopReason: "end_turn" });

    const updates = engine.updates(from);
    for (const kind of ["agent_thought_chunk", "plan", "tool_call", "tool_call_update", "agent_message_chunk", "session_info_update", "turn_completed"]) {
      assert.ok(kinds(updates).has(kind), kind);
    }
    assert.equal(updates.at(-1).sessionUpdate, "turn_completed");
    assert.equal(updates.find((u) => u.sessionUpdate === "session_info_update").title, "Resume este projeto");
    const run = updates.find((u) => u.sessionUpdate === "tool_call" && u.kind === "execute");
    assert.equal(run.rawInput.command, "npm test");
    const done = lastTool(updates, run.toolCallId);
    assert.equal(done.status, "completed");
    assert.match(done.content[0].content.text, /12 testes passaram/);
    assert.ok(updates.filter((u) => u.sessionUpdate === "plan").at(-1).entries.every((e: any) => e.status === "completed"));
    assert.match(agentText(updates), /Resume este projeto/);

    // The client hears that the session works and then rests, and which prompt runs.
    assert.deepEqual(activities(engine, from), ["working", "idle"]);
    const queue = engine.seen.slice(from).filter((m) => m.method === `${NS}/queue/changed`).map((m) => m.params);
    assert.equal(queue[0].sessionId, sessionId);
    assert.equal(queue[0].runningText, "Resume este projeto");
    assert.equal(typeof queue[0].runningPromptId, "string");
    assert.deepEqual(queue.at(-1), { sessionId, runningPromptId: null, runningText: null });
  });

  it("answers an unknown session with an error", async () => {
    const answer = await engine.prompt("nao-existe", "olá");
    assert.ok(answer.error);
  });

  it("ends a failing turn with the error the client shows", async () => {
    const sessionId = await engine.newSession();
    const answer = await engine.prompt(sessionId, "isto vai dar falha");
    assert.deepEqual(answer.error, { code: -32603, message: "o motor falhou (simulado)", data: "cenário de teste «falha»" });
  });

  it("queues a prompt typed at the machine's terminal after the turn", async () => {
    const sessionId = await engine.newSession();
    const from = engine.seen.length;
    await engine.prompt(sessionId, "deixa algo na fila");
    const typed = await engine.waitFor((m) => m.method === `${NS}/queue/changed` && m.params.runningText === "mostra o estado do repositório", from);
    assert.equal(typed.params.sessionId, sessionId);
    const rest = engine.seen.indexOf(typed);
    await engine.waitFor((m) => m.method === `${NS}/queue/changed` && m.params.runningPromptId === null, rest);
    await engine.waitFor((m) => m.method === `${NS}/sessions/changed` && m.params.upserted[0]?.activity === "idle", rest);
    // One stretch of work: the typed prompt ran before the session went idle.
    assert.deepEqual(activities(engine, from), ["working", "idle"]);
  });

  it("sends updates under the vendor's alternative names", async () => {
    const sessionId = await engine.newSession();
    const from = engine.seen.length;
    await engine.prompt(sessionId, "alias");
    const methods = engine.seen.slice(from).filter((m) => m.params?.update).map((m) => m.method);
    assert.ok(methods.includes(`${NS}/session_notification`));
    assert.ok(methods.includes(`${NS}/session/update`));
  });

  it("plays a long session of tool calls and answers in turn, as many as asked", async () => {
    const sessionId = await engine.newSession();
    const from = engine.seen.length;
    await engine.prompt(sessionId, "historia 5");
    const steps = engine.updates(from).filter((u) => u.sessionUpdate === "tool_call" || u.sessionUpdate === "agent_message_chunk");
    assert.deepEqual(
      steps.map((u) => u.sessionUpdate),
      ["tool_call", "agent_message_chunk", "tool_call", "agent_message_chunk", "tool_call"],
    );
    assert.equal(new Set(steps.filter((u) => u.toolCallId).map((u) => u.toolCallId)).size, 3);
  });

  it("sends a request the client does not handle and reports its refusal", async () => {
    const sessionId = await engine.newSession();
    const from = engine.seen.length;
    const answer = engine.prompt(sessionId, "faz um pedido");
    const asked = await engine.waitFor(isRequest(`${NS}/ask_user`), from);
    assert.equal(asked.params.sessionId, sessionId);
    engine.respondError(asked.id, -32601, "pedido não suportado por esta app");
    assert.deepEqual((await answer).result, { stopReason: "end_turn" });
    assert.match(agentText(engine.updates(from)), /recusado \(-32601: pedido não suportado por esta app\)/);
  });
});

describe("a turn of hostile text", () => {
  let engine: EngineChild;
  before(async () => {
    engine = await EngineChild.started(env());
  });
  after(() => engine.close());

  it("carries markup, escapes and bidi controls in every item, megabytes of them in the title, an output and a diff", async () => {
    const cwd = "/tmp/<i>pasta</i>";
    const sessionId = await engine.newSession(cwd);
    const from = engine.seen.length;
    const answer = engine.prompt(sessionId, "hostil");
    const request = await engine.waitFor(isRequest("session/request_permission"), from);
    const { toolCall } = request.params;
    assert.equal(toolCall.kind, "edit");
    assert.ok(toolCall.title.includes('<b id="injetado">') && toolCall.title.includes("\u001b[31m") && toolCall.title.includes("\u202e"));
    assert.ok(toolCall.content[0].path.startsWith(`${cwd}/<img`));
    assert.ok(toolCall.content[0].newText.length > 1_500_000 && toolCall.content[0].oldText.split("\n").length > 1000);
    engine.respond(request.id, { outcome: { outcome: "selected", optionId: "permitir" } });
    assert.deepEqual((await answer).result, { stopReason: "end_turn" });

    const updates = engine.updates(from);
    const hostile = (value: string) => value.includes("<script>") && value.includes("\u2066");
    const title = updates.filter((u) => u.sessionUpdate === "session_info_update").at(-1).title;
    assert.ok(hostile(title) && title.length > 1_000_000);
    assert.ok(hostile(updates.find((u) => u.sessionUpdate === "agent_thought_chunk").content.text));
    assert.ok(hostile(updates.find((u) => u.sessionUpdate === "plan").entries[0].content));
    const run = updates.find((u) => u.sessionUpdate === "tool_call" && u.kind === "execute");
    assert.ok(hostile(run.title) && hostile(run.rawInput.command));
    assert.ok(lastTool(updates, run.toolCallId).content[0].content.text.length > 3_000_000);
    assert.ok(hostile(agentText(updates)));
    assert.equal(lastTool(updates, toolCall.toolCallId).status, "completed");

    // The agent's title is the session's in the lists as well.
    const listed = (await engine.call("session/list", {})).sessions.find((s: any) => s.sessionId === sessionId);
    assert.equal(listed.title, title);
    assert.equal(listed.cwd, cwd);
  });
});

describe("permission for an edit", () => {
  let engine: EngineChild;
  before(async () => {
    engine = await EngineChild.started(env());
  });
  after(() => engine.close());

  async function editTurn(sessionId: string, reply: (request: Message) => void) {
    const from = engine.seen.length;
    const answer = engine.prompt(sessionId, "editar a saudação");
    const request = await engine.waitFor(isRequest("session/request_permission"), from);
    const waiting = activities(engine, from).at(-1);
    reply(request);
    const result = (await answer).result;
    const updates = engine.updates(from);
    return { request, result, waiting, tool: lastTool(updates, request.params.toolCall.toolCallId), text: agentText(updates) };
  }

  const choices: [string, unknown, string, string, RegExp][] = [
    ["allowed once", { outcome: "selected", optionId: "permitir" }, "completed", "end_turn", /Alterei src\/saudacao\.ts/],
    ["refused", { outcome: "selected", optionId: "recusar" }, "failed", "end_turn", /recusada/],
    ["dismissed", { outcome: "cancelled" }, "failed", "cancelled", /^$/],
  ];
  for (const [name, outcome, status, stopReason, said] of choices) {
    it(`honours the answer when ${name}`, async () => {
      const sessionId = await engine.newSession("/tmp/obra");
      const turn = await editTurn(sessionId, (r) => engine.respond(r.id, { outcome }));
      const { toolCall, options } = turn.request.params;
      assert.equal(turn.request.params.sessionId, sessionId);
      assert.equal(toolCall.kind, "edit");
      assert.equal(toolCall.content[0].type, "diff");
      assert.equal(toolCall.content[0].path, "/tmp/obra/src/saudacao.ts");
      assert.deepEqual(options.map((o: any) => o.optionId), ["permitir", "permitir-sempre", "recusar"]);
      assert.equal(turn.waiting, "needs_input");
      assert.equal(turn.tool.status, status);
      assert.equal(turn.result.stopReason, stopReason);
      assert.match(turn.text, said);
    });
  }

  it("stops asking once allowed always, and never asks in automatic mode", async () => {
    const always = await engine.newSession();
    await editTurn(always, (r) => engine.respond(r.id, { outcome: { outcome: "selected", optionId: "permitir-sempre" } }));
    const automatic = await engine.newSession();
    await engine.call("session/set_mode", { sessionId: automatic, modeId: "automatico" });
    for (const sessionId of [always, automatic]) {
      const from = engine.seen.length;
      assert.equal((await engine.prompt(sessionId, "editar outra vez")).result.stopReason, "end_turn");
      assert.ok(!engine.seen.slice(from).some(isRequest("session/request_permission")));
      assert.ok(engine.updates(from, "tool_call_update").some((u) => u.status === "completed"));
    }
  });
});

describe("cancelling a turn", () => {
  let engine: EngineChild;
  before(async () => {
    engine = await EngineChild.started(env());
  });
  after(() => engine.close());

  it("stops a slow stream and answers cancelled", async () => {
    const sessionId = await engine.newSession();
    const from = engine.seen.length;
    const answer = engine.prompt(sessionId, "responde devagar, lento");
    await engine.waitFor((m) => m.params?.update?.sessionUpdate === "agent_message_chunk", from);
    engine.notify("session/cancel", { sessionId });
    assert.deepEqual((await answer).result, { stopReason: "cancelled" });
    const updates = engine.updates(from);
    assert.ok(updates.filter((u) => u.sessionUpdate === "agent_message_chunk").length < 20);
    assert.equal(updates.at(-1).sessionUpdate, "turn_completed");
  });

  it("withdraws a waiting permission request", async () => {
    const sessionId = await engine.newSession();
    const from = engine.seen.length;
    const answer = engine.prompt(sessionId, "editar");
    const request = await engine.waitFor(isRequest("session/request_permission"), from);
    engine.notify("session/cancel", { sessionId });
    assert.deepEqual((await answer).result, { stopReason: "cancelled" });
    const toolCallId = request.params.toolCall.toolCallId;
    assert.ok(engine.updates(from, "interaction_resolved").some((u) => u.tool_call_id === toolCallId));
    assert.equal(lastTool(engine.updates(from), toolCallId).status, "failed");
  });

  it("also drops the prompts queued behind, and later ones run", async () => {
    const sessionId = await engine.newSession();
    const first = engine.prompt(sessionId, "lento");
    const second = engine.prompt(sessionId, "lento também");
    await engine.waitFor((m) => m.params?.sessionId === sessionId && m.params?.update?.sessionUpdate === "agent_message_chunk");
    engine.notify("session/cancel", { sessionId });
    assert.equal((await first).result.stopReason, "cancelled");
    assert.equal((await second).result.stopReason, "cancelled");
    assert.equal((await engine.prompt(sessionId, "e agora?")).result.stopReason, "end_turn");
  });
});
