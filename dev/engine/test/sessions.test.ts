import assert from "node:assert/strict";
import { hostname } from "node:os";
import { describe, it } from "node:test";
import { EngineChild, tempDir } from "./harness.js";

const env = (extra: NodeJS.ProcessEnv = {}) => ({
  PATH: process.env.PATH,
  HOME: tempDir("kalvo-home-"),
  KALVO_ENGINE_HOME: tempDir("kalvo-sessions-"),
  ...extra,
});

describe("sessions", () => {
  it("introduces the machine in the answer to initialize", async () => {
    const cwd = tempDir("kalvo-cwd-");
    const engine = new EngineChild(env(), cwd);
    const answer = await engine.call("initialize", { protocolVersion: 1, clientCapabilities: {}, clientInfo: { name: "kalvo-app", version: "1" } });
    assert.deepEqual(answer._meta, { hostname: hostname(), agentVersion: "0.4.2-standin", currentWorkingDirectory: cwd });
    assert.equal(answer.protocolVersion, 1);
    await engine.close();
  });

  it("creates a session with models, modes and slash commands", async () => {
    const engine = await EngineChild.started(env());
    const from = engine.seen.length;
    const answer = await engine.call("session/new", { cwd: "/tmp/projeto", mcpServers: [] });
    assert.equal(typeof answer.sessionId, "string");
    assert.equal(answer.models.currentModelId, "kalvo-rapido");
    assert.deepEqual(answer.models.availableModels.map((m: any) => m.modelId), ["kalvo-rapido", "kalvo-pro"]);
    assert.equal(answer.modes.currentModeId, "normal");
    assert.ok(answer.modes.availableModes.every((m: any) => m.id && m.name));
    const commands = await engine.waitFor((m) => m.params?.update?.sessionUpdate === "available_commands_update", from);
    assert.ok(commands.params.update.availableCommands.some((c: any) => c.name === "rever" && c.description));
    const [created] = engine.seen.find((m) => m.method === "_kalvo/sessions/changed")!.params.upserted;
    assert.deepEqual({ ...created, lastChangeUnixMs: 0 }, { sessionId: answer.sessionId, title: null, cwd: "/tmp/projeto", lastChangeUnixMs: 0, activity: "idle" });
    await engine.close();
  });

  it("changes model and mode, confirms each with an update and refuses unknown ones", async () => {
    const engine = await EngineChild.started(env());
    const sessionId = await engine.newSession();
    const changes: [string, string, string, string, (u: any) => boolean][] = [
      ["session/set_model", "modelId", "kalvo-pro", "model_changed", (u) => u.model_id === "kalvo-pro"],
      ["session/set_mode", "modeId", "planear", "current_mode_update", (u) => u.currentModeId === "planear"],
    ];
    for (const [method, field, value, kind, confirms] of changes) {
      const from = engine.seen.length;
      assert.deepEqual(await engine.call(method, { sessionId, [field]: value }), {});
      await engine.waitFor((m) => m.params?.update?.sessionUpdate === kind, from);
      assert.ok(engine.updates(from, kind).every(confirms));
      assert.equal((await engine.request(method, { sessionId, [field]: "nenhum" })).error?.code, -32602);
      assert.ok((await engine.request(method, { sessionId: "outra", [field]: value })).error);
    }
    const loaded = await engine.call("session/load", { sessionId, cwd: "/tmp/projeto", mcpServers: [] });
    assert.equal(loaded.models.currentModelId, "kalvo-pro");
    assert.equal(loaded.modes.currentModeId, "planear");
    await engine.close();
  });

  it("lists and replays sessions from an earlier run", async () => {
    const shared = env();
    const first = await EngineChild.started(shared);
    const sessionId = await first.newSession("/tmp/obra");
    await first.prompt(sessionId, "Explica o projeto");
    const told = first.updates().filter((u) => u.sessionUpdate !== "turn_completed" && u.sessionUpdate !== "available_commands_update");
    await first.close();

    const second = await EngineChild.started(shared);
    const { sessions } = await second.call("session/list", {});
    assert.equal(sessions.length, 1);
    const [listed] = sessions;
    assert.deepEqual({ ...listed, updatedAt: undefined }, { sessionId, title: "Explica o projeto", cwd: "/tmp/obra", updatedAt: undefined });
    assert.ok(Date.now() - Date.parse(listed.updatedAt) < 60_000);

    const from = second.seen.length;
    const answer = await second.request("session/load", { sessionId, cwd: "/tmp/obra", mcpServers: [] });
    const replay = second.seen.slice(from, second.seen.indexOf(answer)).map((m) => m.params.update);
    assert.deepEqual(replay[0], { sessionUpdate: "user_message_chunk", content: { type: "text", text: "Explica o projeto" } });
    assert.deepEqual(replay.slice(1), told);
    assert.ok(answer.result.models && answer.result.modes);
    await second.close();
  });

  it("refuses to load a session it does not have, whatever the id", async () => {
    const engine = await EngineChild.started(env());
    for (const sessionId of ["nao-existe", "../../etc/passwd", ""]) {
      assert.ok((await engine.request("session/load", { sessionId, cwd: "/", mcpServers: [] })).error, sessionId);
    }
    await engine.close();
  });
});

describe("vendor extension", () => {
  it("lists each session's activity nested under result, in the configured namespace", async () => {
    const engine = await EngineChild.started(env({ KALVO_EXT_NS: "_outro" }));
    const sessionId = await engine.newSession();
    const answer = await engine.call("_outro/sessions/list", {});
    assert.deepEqual(answer, { result: { sessions: [{ sessionId, activity: "idle" }] } });
    assert.ok(engine.seen.some((m) => m.method === "_outro/sessions/changed"));
    assert.ok((await engine.request("_kalvo/sessions/list", {})).error);
    await engine.close();
  });

  it("reports a forgotten session as removed", async () => {
    const engine = await EngineChild.started(env());
    const kept = await engine.newSession();
    const dropped = await engine.newSession();
    const from = engine.seen.length;
    await engine.prompt(dropped, "podes apagar esta sessão");
    const removal = await engine.waitFor((m) => m.method === "_kalvo/sessions/changed" && m.params.removed.length > 0, from);
    assert.deepEqual(removal.params, { upserted: [], removed: [dropped] });
    const { sessions } = await engine.call("session/list", {});
    assert.deepEqual(sessions.map((s: any) => s.sessionId), [kept]);
    await engine.close();
  });
});
