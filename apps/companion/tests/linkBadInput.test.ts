// Hostile or broken peers: nothing throws out, nothing grows without bound,
// and waiting calls end with the connection's own texts.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LinkSessionManager, type LinkManagerState } from "../src/link/protocol/sessionManager";
import type { Device } from "../src/link/protocol/linkDevice";
import { FakeTransport, answerBasics, flush, openManager } from "./linkFakes";
import { MemoryCache } from "./linkEngine";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const machine = { id: "m1", name: "M" } as Device;
const frame = (run: () => void) => void setTimeout(run, 16);

const update = (u: unknown, sessionId: unknown = "s1") => ({
  jsonrpc: "2.0",
  method: "session/update",
  params: { sessionId, update: u },
});

describe("bad input", () => {
  it("frames that are not JSON-RPC, or of the wrong types, change nothing and throw nothing", async () => {
    const { manager, channel } = await openManager();
    await manager.newSession("/w");
    const before = manager.getSnapshot();
    const frames: unknown[] = [
      "\u0000\u0001",
      "{".repeat(10_000),
      "true",
      '"texto"',
      { jsonrpc: "2.0", method: "session/update", params: "x" },
      { jsonrpc: "2.0", method: "session/update", params: null },
      update(5),
      update(null),
      update({ sessionUpdate: { a: 1 } }),
      update({ sessionUpdate: "agent_message_chunk", content: 7 }),
      update({ sessionUpdate: "tool_call_update", toolCallId: null }),
      update({ sessionUpdate: "plan", entries: "x" }, "outra"),
      update({ sessionUpdate: "agent_message_chunk" }, { id: 1 }),
      { jsonrpc: "2.0", method: "_kalvo/sessions/changed", params: { upserted: "x", removed: 3 } },
      { jsonrpc: "2.0", method: "_kalvo/sessions/changed", params: { upserted: [null, 1, { title: "sem id" }] } },
      { jsonrpc: "2.0", method: "_kalvo/queue/changed", params: { sessionId: "s1", runningPromptId: null } },
      { jsonrpc: "2.0", method: "_kalvo/link/device", params: [1] },
      { jsonrpc: "2.0", id: 999, result: { sessions: 1 } },
      { jsonrpc: "2.0", method: 1, params: {} },
    ];
    for (const f of frames) expect(() => channel.receive(f)).not.toThrow();
    await vi.advanceTimersByTimeAsync(20);
    const after = manager.getSnapshot();
    expect(after.active).toEqual({ ...before.active, items: [] });
    expect(after.requests).toEqual([]);
    expect(after.error).toBeNull();
  });

  it("requests with ids of every JSON type are held and answered with the id as received", async () => {
    const { manager, channel } = await openManager();
    const ids = [0, -1, 1.5, "", "id", true, { a: [1] }, [1, "x"]];
    for (const id of ids)
      channel.receive({
        jsonrpc: "2.0",
        id,
        method: "session/request_permission",
        params: { sessionId: 5, toolCall: "x", options: "y" },
      });
    channel.receive({ jsonrpc: "2.0", id: "id", method: "session/request_permission", params: {} }); // repeated id
    expect(manager.getSnapshot().requests.map((r) => r.id)).toEqual(ids);
    expect(manager.getSnapshot().requests[0]).toMatchObject({
      sessionId: "5",
      toolCallId: null,
      title: "session/request_permission",
      options: [],
    });
    for (const r of manager.getSnapshot().requests) manager.answer(r.id, null);
    const answered = channel.messages().filter((m) => "result" in m && !("method" in m));
    expect(answered.map((m) => m.id)).toEqual(ids);
    expect(manager.getSnapshot().requests).toEqual([]);
  });

  it("a 10 MB update is taken whole as text and cut as tool output", async () => {
    const { manager, channel } = await openManager();
    await manager.newSession("/w");
    const big = "x".repeat(10 * 1024 * 1024);
    channel.receive(update({ sessionUpdate: "agent_message_chunk", content: { type: "text", text: big } }));
    channel.receive(
      update({
        sessionUpdate: "tool_call",
        toolCallId: "t",
        content: [{ type: "content", content: { type: "text", text: big } }],
      }),
    );
    const items = manager.getSnapshot().active!.items;
    expect(items[0]).toMatchObject({ kind: "agent" });
    expect(items[0]!.kind === "agent" && items[0]!.text.length).toBe(big.length);
    expect(items[1]!.kind === "tool" && items[1]!.output.length).toBe(20_000 + "\n… (saída cortada)".length);
  }, 60_000);

  it("100,000 updates, each a task of its own as a browser delivers socket frames, are applied and shown once per frame", async () => {
    vi.useRealTimers();
    let frames = 0;
    const transport = new FakeTransport();
    const manager = new LinkSessionManager(transport, machine, {
      cache: new MemoryCache(),
      frame: (run) => void setTimeout(() => (frames++, run()), 16),
    });
    const notified = vi.fn();
    manager.subscribe(notified);
    manager.start();
    answerBasics(transport.accept());
    await new Promise((r) => setTimeout(r, 20));
    await manager.newSession("/w");
    await new Promise((r) => setTimeout(r, 20));
    notified.mockClear();
    frames = 0;
    // what the manager holds after each task, read without asking for it (a read applies the run)
    const held = (manager as unknown as { store: { state: LinkManagerState } }).store;
    const versions = new Set<unknown>();
    await new Promise<void>((done) => {
      let sent = 0;
      const next = () => {
        transport.channel.receive(update({ sessionUpdate: "agent_message_chunk", content: { type: "text", text: "a" } }));
        versions.add(held.state.active);
        if (++sent < 100_000) setImmediate(next);
        else done();
      };
      setImmediate(next);
    });
    await new Promise((r) => setTimeout(r, 40));
    expect(versions.size).toBeLessThanOrEqual(frames + 1);
    expect(notified.mock.calls.length).toBeLessThanOrEqual(frames);
    const items = manager.getSnapshot().active!.items;
    expect(items).toHaveLength(1);
    expect(items[0]!.kind === "agent" && items[0]!.text.length).toBe(100_000);
    manager.dispose();
  }, 60_000);

  it("an agent that never answers: waiting calls end with the connection's texts", async () => {
    const transport = new FakeTransport();
    const manager = new LinkSessionManager(transport, machine, { cache: new MemoryCache(), frame });
    manager.start();
    const channel = transport.accept();
    await flush();
    const created = manager.newSession("/w");
    await vi.advanceTimersByTimeAsync(120_000);
    expect(await created).toBeNull();
    expect(manager.getSnapshot().error).toBe("Não foi possível criar a sessão: a máquina não respondeu a tempo");
    // initialise timed out without a word; the list never loaded.
    expect(manager.getSnapshot().sessionsLoaded).toBe(false);
    const sent = manager.send("olá");
    await flush();
    channel.end();
    await sent;
    expect(manager.getSnapshot().error).toBe("Não foi possível criar a sessão: a ligação à máquina caiu");
    expect(vi.getTimerCount()).toBeLessThan(5);
    manager.dispose();
  });

  it("a hub that drops every connection after one frame: the client backs off and keeps nothing", async () => {
    const transport = new FakeTransport(true, true);
    const manager = new LinkSessionManager(transport, machine, { cache: new MemoryCache(), frame });
    manager.start();
    const waits: number[] = [];
    for (let round = 0; round < 12; round++) {
      const channel = transport.accept();
      await flush();
      channel.receive({ jsonrpc: "2.0", method: "_kalvo/link/device", params: { id: "m1", online: true } });
      channel.end();
      const start = Date.now();
      const opens = transport.opens.length;
      while (transport.opens.length === opens) await vi.advanceTimersByTimeAsync(100);
      waits.push(Date.now() - start);
    }
    // Every channel opened, so every wait is the first one.
    expect(new Set(waits)).toEqual(new Set([500]));
    expect(manager.getSnapshot()).toMatchObject({ status: "reconnecting", requests: [], error: null, device: { online: true } });
    expect(vi.getTimerCount()).toBeLessThan(5);
    manager.dispose();
  });
});
