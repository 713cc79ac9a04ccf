import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LinkConnection, LinkRpcError, type LinkConnectionHandlers, type LinkStatus } from "../src/link/protocol/linkConnection";
import { FakeTransport, flush } from "./linkFakes";

function setup(viaHub = false, keepAlive = false) {
  const transport = new FakeTransport(viaHub, keepAlive);
  const events: string[] = [];
  const handlers: LinkConnectionHandlers = {
    onStatus: vi.fn((s: LinkStatus) => void events.push(`status:${s}`)),
    onReady: vi.fn(() => void events.push("ready")),
    onDevice: vi.fn(),
    onNotification: vi.fn(),
    onRequest: vi.fn(),
    onRequestResolved: vi.fn(),
  };
  const conn = new LinkConnection(transport, handlers);
  return { transport, handlers, conn, events };
}

async function opened(viaHub = false, keepAlive = false) {
  const s = setup(viaHub, keepAlive);
  s.conn.start();
  s.transport.accept();
  await flush();
  return s;
}

const failure = (p: Promise<unknown>) =>
  p.then(
    () => null,
    (e: LinkRpcError) => ({ code: e.code, message: e.message, data: e.data }),
  );

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("LinkConnection ids", () => {
  it("a request before the first channel fails at once and takes no id; ids grow across reconnections", async () => {
    const { conn, transport } = setup();
    conn.start();
    expect(await failure(conn.request("a", {}))).toEqual({ code: -32099, message: "sem ligação à máquina", data: undefined });
    transport.accept();
    await flush();
    const first = [conn.request("a", {}), conn.request("b", {}), conn.request("c", { x: 1 })].map(failure);
    expect(transport.channel.sent[2]).toBe('{"jsonrpc":"2.0","id":3,"method":"c","params":{"x":1}}');
    transport.channel.end();
    expect(await Promise.all(first)).toEqual(
      Array(3).fill({ code: -32099, message: "a ligação à máquina caiu", data: undefined }),
    );
    await vi.advanceTimersByTimeAsync(500);
    transport.accept();
    await flush();
    void conn.request("d", {}).catch(() => undefined);
    expect(transport.channel.messages()[0]!.id).toBe(4);
  });
});

describe("LinkConnection time-outs", () => {
  it.each([
    { timeout: undefined, after: 59_999, pending: true },
    { timeout: undefined, after: 60_000, pending: false },
    { timeout: 10, after: 10, pending: false },
    { timeout: 0, after: 10 * 24 * 3600_000, pending: true },
  ])("time-out $timeout after $after ms: pending $pending", async ({ timeout, after, pending }) => {
    const { conn, transport } = await opened();
    let settled: unknown = "pending";
    conn.request("slow", {}, timeout).then(
      (r) => (settled = r),
      (e: LinkRpcError) => (settled = e.message),
    );
    await vi.advanceTimersByTimeAsync(after);
    expect(settled).toBe(pending ? "pending" : "a máquina não respondeu a tempo");
    // An answer after the time-out finds no waiter; a pending one settles.
    transport.channel.receive({ jsonrpc: "2.0", id: 1, result: "late" });
    await flush();
    expect(settled).toBe(pending ? "late" : "a máquina não respondeu a tempo");
  });

  it("a request without time-out ends when the channel is lost", async () => {
    const { conn, transport } = await opened();
    const p = failure(conn.request("session/prompt", {}, 0));
    await vi.advanceTimersByTimeAsync(3_600_000);
    transport.channel.end();
    expect((await p)?.message).toBe("a ligação à máquina caiu");
  });
});

describe("LinkConnection incoming texts", () => {
  it.each([
    ["an empty text", ""],
    ["pong", "pong"],
    ["invalid JSON", "{nope"],
    ["a JSON array", '[{"jsonrpc":"2.0","id":1,"result":1}]'],
    ["a JSON number", "42"],
    ["null", "null"],
    ["an answer without a waiter", '{"jsonrpc":"2.0","id":99,"result":1}'],
    ["an id of another type than the one sent", '{"jsonrpc":"2.0","id":"1","result":1}'],
    ["an answer without an id", '{"jsonrpc":"2.0","result":1}'],
    ["a method of the wrong type", '{"jsonrpc":"2.0","method":7,"id":1,"result":1}'],
  ])("%s is ignored", async (_, text) => {
    const { conn, transport, handlers } = await opened();
    let settled = false;
    conn.request("x", {}).then(
      () => (settled = true),
      () => (settled = true),
    );
    transport.channel.receive(text);
    await flush();
    expect(settled).toBe(text.includes('"method":7'));
    for (const h of ["onNotification", "onRequest", "onDevice", "onRequestResolved"] as const)
      expect(handlers[h]).not.toHaveBeenCalled();
  });

  it.each([
    [{}, -32000, "erro", undefined],
    [null, -32000, "erro", undefined],
    ["texto", -32000, "erro", undefined],
    [{ code: "1", message: 5 }, -32000, "erro", undefined],
    [{ code: -32603, message: "o motor falhou", data: "cenário" }, -32603, "o motor falhou", "cenário"],
    [{ code: 3, message: "m", data: { a: [1] } }, 3, "m", { a: [1] }],
  ])("error member %j fails the call with %i %s", async (error, code, message, data) => {
    const { conn, transport } = await opened();
    const p = failure(conn.request("x", {}));
    transport.channel.receive({ jsonrpc: "2.0", id: 1, error });
    expect(await p).toEqual({ code, message, data });
  });

  it("a result of any JSON type settles the call, including null", async () => {
    const { conn, transport } = await opened();
    const results = [null, 0, "", false, [], { a: 1 }];
    const calls = results.map(() => conn.request("x", {}));
    results.forEach((result, i) => transport.channel.receive({ jsonrpc: "2.0", id: i + 1, result }));
    expect(await Promise.all(calls)).toEqual(results);
  });

  it.each([
    [1, "request"],
    [0, "request"],
    ["abc", "request"],
    [false, "request"],
    [{ n: 1 }, "request"],
    [[2], "request"],
    [null, "notification"],
    [undefined, "notification"],
  ])("a method with id %j is a %s", async (id, kind) => {
    const { transport, handlers } = await opened();
    transport.channel.receive({ jsonrpc: "2.0", id, method: "session/request_permission", params: { p: 1 } });
    if (kind === "request") expect(handlers.onRequest).toHaveBeenCalledWith(id, "session/request_permission", { p: 1 });
    else expect(handlers.onNotification).toHaveBeenCalledWith("session/request_permission", { p: 1 });
  });

  it("a method with an id that matches a waiter is never taken as its answer", async () => {
    const { conn, transport } = await opened();
    let settled = false;
    conn
      .request("x", {})
      .finally(() => (settled = true))
      .catch(() => undefined);
    transport.channel.receive({ jsonrpc: "2.0", id: 1, method: "fs/read_text_file", result: 1 });
    await flush();
    expect(settled).toBe(false);
  });

  it("writes answers, errors and notifications in member order, and nothing without a channel", async () => {
    const { conn, transport } = setup();
    conn.respond(1, {});
    conn.notify("n", {});
    conn.start();
    transport.accept();
    await flush();
    conn.respond("r1", { outcome: { outcome: "cancelled" } });
    conn.respondError(7, -32601, "pedido não suportado por esta app");
    conn.notify("session/cancel", { sessionId: "s" });
    expect(transport.channel.sent).toEqual([
      '{"jsonrpc":"2.0","id":"r1","result":{"outcome":{"outcome":"cancelled"}}}',
      '{"jsonrpc":"2.0","id":7,"error":{"code":-32601,"message":"pedido não suportado por esta app"}}',
      '{"jsonrpc":"2.0","method":"session/cancel","params":{"sessionId":"s"}}',
    ]);
  });
});

describe("LinkConnection lifecycle", () => {
  it("close during a pending open closes the late channel and stays closed", async () => {
    const { conn, transport, handlers } = setup();
    conn.start();
    conn.close();
    const late = transport.accept();
    await flush();
    expect(late.closed).toBe(true);
    expect(conn.status).toBe("closed");
    expect(handlers.onReady).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(transport.opens).toHaveLength(1);
  });

  it("a hub channel waits for a machine record; offline first, ready only when online", async () => {
    const { conn, transport, handlers, events } = await opened(true, true);
    expect(conn.status).toBe("connecting");
    const ch = transport.channel;
    const device = (online: unknown) => ch.receive({ jsonrpc: "2.0", method: "_kalvo/link/device", params: { id: "m", online } });
    device(false);
    expect(conn.status).toBe("offline");
    device(true);
    device(true);
    device(0);
    device("yes");
    expect(events).toEqual(["status:offline", "status:online", "ready", "status:offline", "status:online", "ready"]);
    expect(handlers.onDevice).toHaveBeenCalledTimes(5);
    ch.receive({ jsonrpc: "2.0", method: "_kalvo/link/request_resolved", params: { id: 12 } });
    ch.receive({ jsonrpc: "2.0", method: "_kalvo/link/request_resolved", params: "x" });
    expect(handlers.onRequestResolved).toHaveBeenNthCalledWith(1, 12);
    expect(handlers.onRequestResolved).toHaveBeenNthCalledWith(2, undefined);
  });

  it("going offline keeps the waiting requests", async () => {
    const { conn, transport } = await opened(true);
    transport.channel.receive({ jsonrpc: "2.0", method: "_kalvo/link/device", params: { online: true } });
    const p = conn.request("x", {});
    transport.channel.receive({ jsonrpc: "2.0", method: "_kalvo/link/device", params: { online: false } });
    transport.channel.receive({ jsonrpc: "2.0", id: 1, result: "ok" });
    expect(await p).toBe("ok");
  });

  it("a drop tears down (waiters failed, channel closed) before the status becomes reconnecting", async () => {
    const { conn, transport, handlers } = await opened();
    const seenAtReconnecting: unknown[] = [];
    vi.mocked(handlers.onStatus).mockImplementation((s) => {
      if (s !== "reconnecting") return;
      seenAtReconnecting.push(transport.channel.closed);
      void failure(conn.request("y", {})).then((f) => seenAtReconnecting.push(f?.message));
    });
    const waiting = failure(conn.request("x", {}));
    transport.channel.end();
    expect((await waiting)?.message).toBe("a ligação à máquina caiu");
    await flush();
    expect(seenAtReconnecting).toEqual([true, "sem ligação à máquina"]);
  });

  it("the back-off doubles to 8000 ms and returns to 500 after a channel opened", async () => {
    const { conn, transport } = setup();
    conn.start();
    const waits: number[] = [];
    for (let i = 0; i < 7; i++) {
      const before = transport.opens.length;
      transport.refuse();
      await flush();
      const start = Date.now();
      while (transport.opens.length === before) await vi.advanceTimersByTimeAsync(100);
      waits.push(Date.now() - start);
    }
    expect(waits).toEqual([500, 1000, 2000, 4000, 8000, 8000, 8000]);
    expect(conn.status).toBe("reconnecting");
    transport.accept();
    await flush();
    expect(conn.status).toBe("online");
    transport.channel.end();
    const start = Date.now();
    const before = transport.opens.length;
    while (transport.opens.length === before) await vi.advanceTimersByTimeAsync(100);
    expect(Date.now() - start).toBe(500);
  });

  it("a stale retry timer does nothing after close and start", async () => {
    const { conn, transport } = setup();
    conn.start();
    transport.refuse();
    await flush();
    conn.close();
    conn.start();
    expect(transport.opens).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(transport.opens).toHaveLength(2);
  });

  it("a hub channel carries ping every 25 s, the local one none; pings stop with the channel", async () => {
    const hub = await opened(true, true);
    const local = await opened();
    await vi.advanceTimersByTimeAsync(75_000);
    expect(hub.transport.channel.sent).toEqual(["ping", "ping", "ping"]);
    expect(local.transport.channel.sent).toEqual([]);
    hub.conn.close();
    await vi.advanceTimersByTimeAsync(75_000);
    expect(hub.transport.channel.sent).toHaveLength(3);
    expect(hub.transport.channel.closed).toBe(true);
  });

  it("the end of a channel that is no longer current is ignored", async () => {
    const { conn, transport } = await opened();
    const old = transport.channel;
    old.end();
    await vi.advanceTimersByTimeAsync(500);
    transport.accept();
    await flush();
    old.onclose?.();
    expect(conn.status).toBe("online");
  });
});
