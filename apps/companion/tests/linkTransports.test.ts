import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { desktopTransport, getEngineHealth } from "../src/link/protocol/desktopTransport";
import { engineHealthForList } from "../src/link/protocol/localDevice";
import { hubSocketAddress, hubTransport, openLinkSocket } from "../src/link/protocol/hubTransport";
import { LinkConnection } from "../src/link/protocol/linkConnection";
import { MachineList } from "../src/link/machineList";
import type { Device } from "../src/link/protocol/linkDevice";
import { installHost } from "./fakeHost";
import { flush } from "./linkFakes";

const LINE = "kalvo-agent-line";
const EXIT = "kalvo-agent-exit";

describe("desktopTransport", () => {
  it("outside the desktop the open fails and the health is unavailable", async () => {
    await expect(desktopTransport().open()).rejects.toThrow("fora da app de desktop");
    await expect(getEngineHealth()).resolves.toEqual({ available: false, version: null, path: "" });
  });

  it("getEngineHealth passes the shell's answer and its rejection on", async () => {
    const host = installHost();
    host.answers.set("engine_health", { ok: { available: true, version: "0.4.2", path: "/k", deviceId: "abcdefgh" } });
    await expect(getEngineHealth()).resolves.toMatchObject({ deviceId: "abcdefgh" });
    host.answers.set("engine_health", { err: "poisoned" });
    await expect(getEngineHealth()).rejects.toBe("poisoned");
    await expect(engineHealthForList()).resolves.toEqual({ available: false, version: null, path: "kalvo" });
  });

  it("subscribes to both events before agent_start, and relays lines and the exit", async () => {
    const host = installHost();
    host.holdConfirmations = true;
    const opening = desktopTransport().open();
    await flush();
    expect(host.calls).toEqual([]);
    host.confirmAll();
    const channel = await opening;
    expect(host.calls.map((c) => c.cmd)).toEqual(["agent_start"]);
    const lines: string[] = [];
    channel.onmessage = (t) => lines.push(t);
    const onclose = vi.fn();
    channel.onclose = onclose;
    host.emit(LINE, '{"jsonrpc":"2.0"}');
    host.emit(LINE, 42);
    host.emit(EXIT, 3);
    expect(lines).toEqual(['{"jsonrpc":"2.0"}']);
    expect(onclose).toHaveBeenCalledTimes(1);
    channel.send("linha");
    expect(host.calls.at(-1)).toEqual({ cmd: "agent_send", args: { line: "linha" } });
    channel.close();
    expect([host.listening(LINE), host.listening(EXIT)]).toEqual([0, 0]);
    expect(host.calls.some((c) => c.cmd === "agent_stop")).toBe(false);
  });

  it("a rejected agent_send ends the channel", async () => {
    const host = installHost();
    const channel = await desktopTransport().open();
    const onclose = vi.fn();
    channel.onclose = onclose;
    host.answers.set("agent_send", { err: "o agente não está a correr" });
    channel.send("x");
    await flush();
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  describe("with fake timers", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it("three rejected starts leave no listener behind, and the connection keeps retrying", async () => {
      const host = installHost();
      host.answers.set("agent_start", { err: "não foi possível lançar `/x`: No such file or directory (os error 2)" });
      const conn = new LinkConnection(desktopTransport(), {
        onStatus: () => undefined,
        onReady: () => undefined,
        onNotification: () => undefined,
        onRequest: () => undefined,
        onRequestResolved: () => undefined,
      });
      conn.start();
      await vi.advanceTimersByTimeAsync(500 + 1000 + 10);
      expect(host.calls.filter((c) => c.cmd === "agent_start")).toHaveLength(3);
      expect([host.listening(LINE), host.listening(EXIT)]).toEqual([0, 0]);
      expect(conn.status).toBe("reconnecting");
      host.answers.delete("agent_start");
      await vi.advanceTimersByTimeAsync(2000);
      expect(conn.status).toBe("online");
      expect([host.listening(LINE), host.listening(EXIT)]).toEqual([1, 1]);
      conn.close();
    });
  });
});

describe("hub transport", () => {
  it.each([
    [
      "https://api.kalvo.app",
      "t/1 2",
      "mac/do joão",
      "wss://api.kalvo.app/link/client?ticket=t%2F1%202&device=mac%2Fdo%20jo%C3%A3o",
    ],
    ["http://127.0.0.1:8787", "abc", "m1", "ws://127.0.0.1:8787/link/client?ticket=abc&device=m1"],
    ["https://x.example/", "a&b=c", "id?x", "wss://x.example/link/client?ticket=a%26b%3Dc&device=id%3Fx"],
  ])("base %s, ticket %s, machine %s", (base, ticket, id, address) => expect(hubSocketAddress(base, ticket, id)).toBe(address));

  it("asks a fresh ticket for every open; a refused ticket fails the open", async () => {
    let n = 0;
    const fetch = vi.fn(async () => new Response(JSON.stringify({ ticket: `t${++n}` }), { status: 200 }));
    vi.stubGlobal("fetch", fetch);
    const addresses: string[] = [];
    const transport = hubTransport("m 1", (address) => {
      addresses.push(address);
      throw new Error("no socket");
    });
    await expect(transport.open()).rejects.toThrow("não foi possível ligar");
    await expect(transport.open()).rejects.toThrow("não foi possível ligar");
    expect(addresses.map((a) => new URL(a).searchParams.get("ticket"))).toEqual(["t1", "t2"]);
    expect(new URL(addresses[0]!).searchParams.get("device")).toBe("m 1");
    fetch.mockResolvedValueOnce(new Response(JSON.stringify({ error: "sem sessão" }), { status: 401 }));
    await expect(transport.open()).rejects.toThrow("sem sessão");
    expect(transport).toMatchObject({ viaHub: true, keepAlive: true });
  });

  it("openLinkSocket: a socket that closes before opening fails; after opening its close ends the channel", async () => {
    class FakeSocket {
      static last: FakeSocket;
      readyState = 0;
      sent: string[] = [];
      onopen: (() => void) | null = null;
      onclose: (() => void) | null = null;
      onerror: (() => void) | null = null;
      onmessage: ((e: { data: unknown }) => void) | null = null;
      constructor() {
        FakeSocket.last = this;
      }
      send(t: string) {
        this.sent.push(t);
      }
      close() {
        this.readyState = 3;
        this.onclose?.();
      }
    }
    const make = () => new FakeSocket() as unknown as WebSocket;
    const failing = openLinkSocket("ws://x", make);
    FakeSocket.last.onerror?.();
    FakeSocket.last.onclose?.();
    await expect(failing).rejects.toThrow("não foi possível ligar");

    const opening = openLinkSocket("ws://x", make);
    const socket = FakeSocket.last;
    socket.readyState = 1;
    socket.onopen?.();
    const channel = await opening;
    const got: string[] = [];
    channel.onmessage = (t) => got.push(t);
    const ended = vi.fn();
    channel.onclose = ended;
    socket.onmessage?.({ data: "texto" });
    socket.onmessage?.({ data: new ArrayBuffer(2) });
    channel.send("a");
    socket.readyState = 2;
    channel.send("dropped");
    expect([got, socket.sent]).toEqual([["texto"], ["a"]]);
    socket.onclose?.();
    expect(ended).toHaveBeenCalledTimes(1);
  });
});

describe("the machine list", () => {
  const m = (id: string, online = true) => ({ id, name: id, online }) as Device;
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("loads at mount, on focus and every 4000 ms on the setup page; a failed call keeps the list", async () => {
    const answers: (Device[] | Error)[] = [[m("a")], new Error("x"), [m("a"), m("b")], [m("c")]];
    const load = vi.fn(async () => {
      const next = answers.shift() ?? [];
      if (next instanceof Error) throw next;
      return next;
    });
    const list = new MachineList(load);
    const stop = list.mount(window);
    await flush();
    expect(list.getSnapshot()).toEqual([m("a")]);
    window.dispatchEvent(new Event("focus"));
    await flush();
    expect(list.getSnapshot()).toEqual([m("a")]);
    list.setSetupShown(true);
    await vi.advanceTimersByTimeAsync(4000);
    expect(list.getSnapshot()?.map((d) => d.id)).toEqual(["a", "b"]);
    list.setSetupShown(false);
    await vi.advanceTimersByTimeAsync(8000);
    expect(load).toHaveBeenCalledTimes(3);
    stop();
    window.dispatchEvent(new Event("focus"));
    expect(load).toHaveBeenCalledTimes(3);
  });

  it("a first failed call gives an empty list; a manager's record merges by id only", async () => {
    const list = new MachineList(async () => {
      throw new Error("x");
    });
    list.mergeRecord(m("a"));
    expect(list.getSnapshot()).toBeNull();
    await list.refresh();
    expect(list.getSnapshot()).toEqual([]);
    const loaded = new MachineList(async () => [m("a"), m("b")]);
    await loaded.refresh();
    loaded.mergeRecord({ ...m("b", false), name: "Servidor" });
    loaded.mergeRecord(m("z"));
    expect(loaded.getSnapshot()).toEqual([m("a"), { ...m("b", false), name: "Servidor" }]);
  });

  it("an older answer arriving after a newer one is dropped", async () => {
    const pending: ((d: Device[]) => void)[] = [];
    const list = new MachineList(() => new Promise((resolve) => pending.push(resolve)));
    const first = list.refresh();
    const second = list.refresh();
    pending[1]!([m("new")]);
    await second;
    pending[0]!([m("old")]);
    await first;
    expect(list.getSnapshot()).toEqual([m("new")]);
  });
});
