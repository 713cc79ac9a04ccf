// The session manager against the real stand-in agent over a real pipe.
import { afterEach, describe, expect, it } from "vitest";
import { LinkSessionManager, type LinkManagerState } from "../src/link/protocol/sessionManager";
import type { Device } from "../src/link/protocol/linkDevice";
import type { LinkItem } from "../src/link/protocol/transcript";
import { EngineTransport, MemoryCache, engineBuilt, kinds, until, type Message } from "./linkEngine";

// What a live transcript and its replay have in common: the texts and tools in order, and
// the latest plan (live moves it to the end, a replay keeps it where it was made).
const history = (items: LinkItem[]) => ({
  steps: items.filter((i) => i.kind !== "plan").map(({ id: _, ...rest }) => (rest.kind === "tool" ? { ...rest, id: _ } : rest)),
  plan: items.flatMap((i) => (i.kind === "plan" && i.entries.length > 0 ? [i.entries] : [])).at(-1),
});

const machine: Device = { id: "este-computador", name: "Este computador" } as Device;
const managers: LinkSessionManager[] = [];
const transports: EngineTransport[] = [];

function make(options: { env?: Record<string, string>; cache?: MemoryCache; transport?: EngineTransport } = {}) {
  const transport = options.transport ?? new EngineTransport(options.env);
  const cache = options.cache ?? new MemoryCache();
  const manager = new LinkSessionManager(transport, machine, { cache });
  managers.push(manager);
  transports.push(transport);
  manager.start();
  return { manager, transport, cache };
}

const ready = (m: LinkSessionManager) => until(m, "the list", (s) => s.status === "online" && s.sessionsLoaded, 30_000);
const idle = (m: LinkSessionManager) => until(m, "the turn's end", (s) => s.active !== null && !s.active.running, 15_000);
const agentText = (s: LinkManagerState) =>
  s.active?.items
    .filter((i) => i.kind === "agent")
    .map((i) => ("text" in i ? i.text : ""))
    .join("") ?? "";

afterEach(() => {
  managers.splice(0).forEach((m) => m.dispose());
  transports.splice(0).forEach((t) => t.kill());
});

describe.skipIf(!engineBuilt())("LinkSessionManager with the stand-in agent", { timeout: 90_000 }, () => {
  it("initialises with the agent's facts and lists its sessions", async () => {
    const { manager, transport } = make();
    const state = await ready(manager);
    expect(state.agent?.cwd).toBe(transport.home);
    expect(state.agent?.version).not.toBe("");
    expect(state.agent?.hostname).not.toMatch(/\.(local|lan|home)$/i);
    expect(state.sessions).toEqual([]);
    expect(state.error).toBeNull();
    const init = transport.outgoing.find((m) => m.method === "initialize");
    expect(init?.params).toEqual({ protocolVersion: 1, clientCapabilities: {}, clientInfo: { name: "kalvo-app", version: "1" } });
  });

  it("an initialize answer without _meta gives three empty facts and the list is still loaded", async () => {
    const transport = new EngineTransport();
    // Strip _meta by rewriting the line in place.
    transport.intercept = (m, line) => {
      if (m.id !== 1 || !m.result) return true;
      transport.intercept = null;
      const rewritten = JSON.parse(line);
      delete rewritten.result._meta;
      queueMicrotask(() => inject(transport, JSON.stringify(rewritten)));
      return false;
    };
    const { manager } = make({ transport });
    const state = await ready(manager);
    expect(state.agent).toEqual({ hostname: "", version: "", cwd: "" });
  });

  it("creates a session, streams a prompt's updates, and saves after the turn", async () => {
    const { manager, cache } = make();
    await ready(manager);
    void manager.send("  olá, como está o projeto?  ");
    const sent = await until(manager, "the user item", (s) => s.active?.items[0]?.kind === "user");
    expect(sent.active!.running).toBe(true);
    expect(sent.active!.items[0]).toMatchObject({ kind: "user", text: "olá, como está o projeto?" });
    expect(sent.sessions[0]).toMatchObject({ id: sent.active!.id, title: "olá, como está o projeto?" });
    expect(sent.active!.models.map((m) => m.id)).toEqual(["kalvo-rapido", "kalvo-pro"]);
    const done = await idle(manager);
    expect(new Set(kinds(done.active))).toEqual(new Set(["user", "thought", "plan", "tool", "agent"]));
    const tools = done.active!.items.filter((i) => i.kind === "tool");
    expect(tools.every((t) => t.kind === "tool" && t.status === "completed")).toBe(true);
    expect(tools.find((t) => t.kind === "tool" && t.command === "npm test")).toBeDefined();
    expect(tools.some((t) => t.kind === "tool" && t.output.includes("\x1b"))).toBe(false);
    expect(done.active!.title).toBe("olá, como está o projeto?");
    expect(done.active!.commands.map((c) => c.name)).toEqual(["rever", "testes", "plano"]);
    await until(manager, "the save", () => cache.puts.length > 0, 3000);
    expect(cache.puts).toEqual([`este-computador:${done.active!.id}`]);
  });

  it("opens a session from the cache, then replaces it with the agent's replay", async () => {
    const first = make();
    await ready(first.manager);
    await first.manager.send("resume o projeto");
    await idle(first.manager);
    const id = first.manager.getSnapshot().active!.id;
    first.manager.dispose();
    const live = first.manager.getSnapshot().active!.items;

    const cache = first.cache;
    cache.delay = 0;
    const second = make({ cache, env: { KALVO_ENGINE_HOME: `${first.transport.home}/.kalvo/standin-sessions` } });
    await ready(second.manager);
    // the vendor's activities follow the list
    const listed = await until(second.manager, "the vendor's activity", (s) => s.sessions[0]?.activity === "idle");
    expect(listed.sessions.map((s) => s.id)).toContain(id);
    second.transport.hold();
    void second.manager.openSession(id);
    const cached = await until(second.manager, "the cached transcript", (s) => s.fromCache);
    expect(cached.opening).toBe(true);
    expect(cached.active!.items).toEqual(live);
    second.transport.release();
    const loaded = await until(second.manager, "the replay", (s) => !s.opening);
    expect(loaded.fromCache).toBe(false);
    expect(loaded.active!.items[0]).toMatchObject({ id: "h0", kind: "user", text: "resume o projeto" });
    expect(history(loaded.active!.items)).toEqual(history(live));
    expect(loaded.active!.modelId).toBe("kalvo-rapido");
  });

  it("a cached record that arrives after the replay filled the view is not shown", async () => {
    const { manager, cache } = make();
    await ready(manager);
    await manager.send("olá");
    await idle(manager);
    const id = manager.getSnapshot().active!.id;
    await manager.newSession();
    cache.records.set(`este-computador:${id}`, {
      ...cache.records.get(`este-computador:${id}`)!,
      items: [{ kind: "agent", id: "x", text: "velho" }],
    });
    // Not in memory: a fresh manager on the same agent.
    const other = make({
      cache,
      env: { KALVO_ENGINE_HOME: `${(transports[0] as EngineTransport).home}/.kalvo/standin-sessions` },
    });
    await ready(other.manager);
    cache.delay = 1500;
    await other.manager.openSession(id);
    await new Promise((r) => setTimeout(r, 1600));
    expect(other.manager.getSnapshot().active!.items.some((i) => "text" in i && i.text === "velho")).toBe(false);
    expect(other.manager.getSnapshot().fromCache).toBe(false);
  });

  it("without the vendor extension every activity is null and a session sent from here works until its prompt is answered", async () => {
    const { manager } = make({ env: { KALVO_EXT_NS: "_outro" } });
    await ready(manager);
    const sent = manager.send("olá");
    expect(manager.getSnapshot().sessions).toHaveLength(0);
    await until(manager, "the prompt sent", (s) => s.sessions[0]?.activity === "working");
    await sent;
    expect(manager.getSnapshot().sessions[0]!.activity).toBe("idle");
    // A later refresh (a reconnection) finds no vendor list.
    (transports.at(-1) as EngineTransport).kill();
    const again = await until(
      manager,
      "the refreshed list",
      (s) => s.status === "online" && s.sessions[0]?.activity === null,
      15_000,
    );
    expect(again.sessions).toHaveLength(1);
  });

  it("cancel stops a slow turn", async () => {
    const { manager, transport } = make();
    await ready(manager);
    void manager.send("lento por favor");
    await until(manager, "some text", (s) => agentText(s).length > 0);
    manager.cancel();
    const done = await idle(manager);
    expect(transport.outgoing.find((m) => m.method === "session/cancel")?.params).toEqual({ sessionId: done.active!.id });
    expect(agentText(done).length).toBeLessThan(200);
  });

  it.each([
    ["permitir", "completed"],
    [null, "failed"],
  ])("a permission answered %s leaves the edit %s", async (option, status) => {
    const { manager, transport } = make();
    await ready(manager);
    void manager.send("editar o README");
    const asked = await until(manager, "the request", (s) => s.requests.length === 1);
    const request = asked.requests[0]!;
    expect(request).toMatchObject({ type: "permission", sessionId: asked.active!.id, toolKind: "edit" });
    expect(request.options.map((o) => o.optionId)).toEqual(["permitir", "permitir-sempre", "recusar"]);
    expect(request.diffs).toHaveLength(1);
    const pending = asked.active!.items.find((i) => i.kind === "tool" && i.id === request.toolCallId);
    expect(pending).toMatchObject({ status: "pending" });
    manager.answer(request.id, option);
    const answer = transport.outgoing.find((m) => m.id === request.id && !m.method);
    expect(answer?.result).toEqual({ outcome: option ? { outcome: "selected", optionId: option } : { outcome: "cancelled" } });
    const done = await idle(manager);
    expect(done.requests).toEqual([]);
    expect(done.active!.items.find((i) => i.kind === "tool" && i.id === request.toolCallId)).toMatchObject({ status });
  });

  it("a request the app cannot show is refused with -32601 when dismissed", async () => {
    const { manager, transport } = make();
    await ready(manager);
    void manager.send("faz um pedido");
    const asked = await until(manager, "the request", (s) => s.requests.length === 1);
    expect(asked.requests[0]).toMatchObject({ type: "other", method: "_kalvo/ask_user" });
    manager.answer(asked.requests[0]!.id, null);
    const answer = transport.outgoing.find((m) => m.id === asked.requests[0]!.id && !m.method);
    expect(answer?.error).toEqual({ code: -32601, message: "pedido não suportado por esta app" });
    const done = await idle(manager);
    expect(agentText(done)).toContain("-32601");
  });

  it("updates sent under the vendor's two aliases reach the transcript", async () => {
    const { manager } = make();
    await ready(manager);
    await manager.send("usa o alias");
    await idle(manager);
    expect(kinds(manager.getSnapshot().active)).toEqual(expect.arrayContaining(["thought", "agent"]));
  });

  it("a failing prompt adds a notice with the agent's error and data", async () => {
    const { manager } = make();
    await ready(manager);
    await manager.send("isto falha");
    const done = manager.getSnapshot();
    expect(done.active!.running).toBe(false);
    expect(done.active!.items.at(-1)).toMatchObject({
      kind: "notice",
      text: "O agente não conseguiu responder: o motor falhou (simulado): cenário de teste «falha»",
    });
  });

  it("changes model and mode; an unknown model shows the error", async () => {
    const { manager } = make();
    await ready(manager);
    await manager.newSession();
    await manager.setModel("kalvo-pro");
    await manager.setMode("planear");
    expect(manager.getSnapshot().active).toMatchObject({ modelId: "kalvo-pro", modeId: "planear" });
    await manager.setModel("nenhum");
    expect(manager.getSnapshot().error).toMatch(/^Não foi possível mudar o modelo: /);
    expect(manager.getSnapshot().active!.modelId).toBe("kalvo-pro");
    manager.clearError();
    await manager.setMode("nenhum");
    expect(manager.getSnapshot().error).toMatch(/^Não foi possível mudar o modo: /);
  });

  it("a permission request that arrives while the session loads gets its pending tool after the load", async () => {
    const { manager, transport } = make();
    await ready(manager);
    void manager.send("editar o README");
    const asked = await until(manager, "the request", (s) => s.requests.length === 1);
    const id = asked.active!.id;
    const toolCallId = asked.requests[0]!.toolCallId;
    // Load again: the request is taken away and delivered again in the middle of the load.
    transport.hold();
    const loading = manager.openSession(id);
    await until(manager, "opening", (s) => s.opening);
    expect(manager.getSnapshot().active!.items.some((i) => i.id === toolCallId)).toBe(true); // remembered view
    transport.release();
    await loading;
    const after = manager.getSnapshot();
    expect(after.requests).toHaveLength(1);
    expect(after.active!.items.filter((i) => i.id === toolCallId)).toHaveLength(1);
    manager.answer(after.requests[0]!.id, "permitir");
    await idle(manager);
  });

  it("switching sessions while a load runs: the first load's late answer leaves the second view alone", async () => {
    const { manager, transport } = make();
    await ready(manager);
    await manager.send("primeira sessão");
    const a = manager.getSnapshot().active!.id;
    await manager.newSession();
    await manager.send("segunda sessão");
    const b = manager.getSnapshot().active!.id;
    await idle(manager);
    const alone = make({ env: { KALVO_ENGINE_HOME: `${transport.home}/.kalvo/standin-sessions` } });
    await ready(alone.manager);
    await alone.manager.openSession(b);
    const clean = alone.manager.getSnapshot().active!.items;

    const fresh = make({ env: { KALVO_ENGINE_HOME: `${transport.home}/.kalvo/standin-sessions` } });
    await ready(fresh.manager);
    fresh.transport.hold();
    const first = fresh.manager.openSession(a);
    const second = fresh.manager.openSession(b);
    fresh.transport.release();
    await Promise.all([first, second]);
    const state = fresh.manager.getSnapshot();
    expect(state.active!.id).toBe(b);
    expect(state.opening).toBe(false);
    expect(state.active!.items).toEqual(clean);
  });

  it("a reconnection during a load replays the history once", async () => {
    const { manager, transport } = make();
    await ready(manager);
    await manager.send("resume o projeto");
    const id = manager.getSnapshot().active!.id;
    const expected = history(manager.getSnapshot().active!.items);
    await manager.newSession();
    // The engine dies after the fourth replayed update: what it wrote after that is lost.
    let seen = 0;
    const first = transport.opens;
    transport.intercept = (m: Message) => {
      if (transport.opens > first) return true;
      if (m.method === "session/update" && m.params?.sessionId === id && ++seen === 4) transport.kill();
      return seen < 4;
    };
    void manager.openSession(id);
    await until(manager, "the reconnection", (s) => s.status === "reconnecting");
    const reloaded = await until(
      manager,
      "the reload",
      (s) => transport.opens === 2 && s.status === "online" && !s.opening && (s.active?.items.length ?? 0) > 0,
      15_000,
    );
    expect(transport.opens).toBe(2);
    expect(history(reloaded.active!.items)).toEqual(expected);
    expect(reloaded.active!.items[0]!.id).toBe("h0");
  });

  it("a prompt typed at the machine's terminal is added once; the one sent from here is not repeated", async () => {
    const { manager } = make();
    await ready(manager);
    void manager.send("põe na fila");
    await until(
      manager,
      "the terminal prompt",
      (s) => s.active?.items.some((i) => "text" in i && i.text === "mostra o estado do repositório"),
      15_000,
    );
    await until(manager, "both turns", (s) => s.sessions[0]?.activity === "idle" && !s.active!.running, 15_000);
    const users = manager
      .getSnapshot()
      .active!.items.filter((i) => i.kind === "user")
      .map((i) => ("text" in i ? i.text : ""));
    expect(users).toEqual(["põe na fila", "mostra o estado do repositório"]);
  });

  it("vendor session changes follow the turn and remove a forgotten session", async () => {
    const { manager, transport } = make();
    await ready(manager);
    void manager.send("olá");
    await until(manager, "working", (s) => s.sessions[0]?.activity === "working");
    await until(manager, "idle", (s) => s.sessions[0]?.activity === "idle" && !s.active!.running, 15_000);
    await manager.newSession();
    const gone = manager.getSnapshot().active!.id;
    await manager.send("apagar isto");
    await until(manager, "the removal", (s) => !s.sessions.some((x) => x.id === gone));
    // the open session says it is gone and sends no further prompt
    const left = await until(manager, "the session gone", (s) => s.gone && !s.active!.running);
    expect(left.active!.id).toBe(gone);
    const prompts = () => transport.outgoing.filter((m) => m.method === "session/prompt").length;
    const sent = prompts();
    await manager.send("ainda estás aí?");
    expect(prompts()).toBe(sent);
  });

  it("a prompt the agent refuses as an unknown session leaves that session gone", async () => {
    const { manager, transport } = make();
    await ready(manager);
    await manager.newSession();
    const id = manager.getSnapshot().active!.id;
    // the agent forgets the session without saying so first
    transport.intercept = (m) => !(m.method === "_kalvo/sessions/changed");
    await manager.send("apagar isto");
    await idle(manager);
    expect(manager.getSnapshot().gone).toBe(false);
    await manager.send("olá de novo");
    expect(manager.getSnapshot()).toMatchObject({ gone: true, error: null });
    expect(manager.getSnapshot().sessions.map((s) => s.id)).not.toContain(id);
  });
});

function inject(transport: EngineTransport, line: string) {
  (transport as unknown as { channel: { onmessage: (l: string) => void } }).channel.onmessage(line);
}
