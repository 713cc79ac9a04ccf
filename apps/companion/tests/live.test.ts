import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../src/lib/apiError";
import { connectLive, liveSocketUrl, parseLiveMessage } from "../src/lib/live";

class FakeSocket {
  static OPEN = 1;
  static made: FakeSocket[] = [];
  readyState = 0;
  sent: string[] = [];
  onopen: (() => void) | null = null;
  onmessage: ((m: { data: unknown }) => void) | null = null;
  onclose: (() => void) | null = null;
  constructor(readonly url: string) {
    FakeSocket.made.push(this);
  }
  send(text: string) {
    this.sent.push(text);
  }
  open() {
    this.readyState = 1;
    this.onopen?.();
  }
  close() {
    this.readyState = 3;
    this.onclose?.();
  }
}

afterEach(() => {
  FakeSocket.made = [];
  vi.useRealTimers();
});

describe("live events", () => {
  it("forms the socket address from the API base", () => {
    expect(liveSocketUrl("http://127.0.0.1:8787", "a b")).toBe("ws://127.0.0.1:8787/live?ticket=a%20b");
    expect(liveSocketUrl("https://api.exemplo.pt/", "t")).toBe("wss://api.exemplo.pt/live?ticket=t");
  });

  it.each([
    ["pong", "pong", null],
    ["bad JSON", "{", null],
    ["no type", '{"patch":1}', null],
    ["not text", 5, null],
    ["an event", '{"type":"bots","patch":{"id":"b1"}}', { type: "bots", patch: { id: "b1" } }],
  ])("parses %s", (_name, data, expected) => {
    expect(parseLiveMessage(data)).toEqual(expected);
  });

  it("pings every 25 s, fetches a ticket per connection and reconnects 1 s → 30 s, reset on open", async () => {
    vi.useFakeTimers();
    vi.stubGlobal("WebSocket", FakeSocket);
    let tickets = 0;
    const events: unknown[] = [];
    const stop = connectLive({ onEvent: (e) => events.push(e), fetchTicket: async () => `t${++tickets}` });
    await vi.advanceTimersByTimeAsync(0);
    const first = FakeSocket.made[0]!;
    expect(first.url).toBe("ws://127.0.0.1:8787/live?ticket=t1");
    first.open();
    first.onmessage?.({ data: '{"type":"os"}' });
    first.onmessage?.({ data: "pong" });
    expect(events).toEqual([{ type: "os" }]);
    await vi.advanceTimersByTimeAsync(50_000);
    expect(first.sent).toEqual(["ping", "ping"]);

    // closed without ever opening again: 1 s, 2 s, 4 s …
    const opened: number[] = [];
    let last = Date.now();
    first.close();
    for (let i = 0; i < 7; i++) {
      const before = FakeSocket.made.length;
      while (FakeSocket.made.length === before) await vi.advanceTimersByTimeAsync(100);
      opened.push(Date.now() - last);
      last = Date.now();
      FakeSocket.made.at(-1)!.close();
    }
    expect(opened).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);
    expect(tickets).toBe(8);

    // an open socket resets the delay
    const before = FakeSocket.made.length;
    while (FakeSocket.made.length === before) await vi.advanceTimersByTimeAsync(100);
    FakeSocket.made.at(-1)!.open();
    last = Date.now();
    FakeSocket.made.at(-1)!.close();
    const again = FakeSocket.made.length;
    while (FakeSocket.made.length === again) await vi.advanceTimersByTimeAsync(100);
    expect(Date.now() - last).toBe(1000);
    stop();
  });

  it("a refused sign-in ends the connection attempts; stop ends everything", async () => {
    vi.useFakeTimers();
    vi.stubGlobal("WebSocket", FakeSocket);
    const fetchTicket = vi.fn(async () => {
      throw new ApiError(401, "Sessão expirada.");
    });
    connectLive({ onEvent: () => undefined, fetchTicket });
    await vi.advanceTimersByTimeAsync(120_000);
    expect(fetchTicket).toHaveBeenCalledTimes(1);

    const ok = vi.fn(async () => "t");
    const stop = connectLive({ onEvent: () => undefined, fetchTicket: ok });
    await vi.advanceTimersByTimeAsync(0);
    FakeSocket.made.at(-1)!.open();
    stop();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(ok).toHaveBeenCalledTimes(1);
  });
});
