import { vi } from "vitest";
import type { LinkChannel, LinkTransport } from "../src/link/protocol/linkConnection";
import type { Device } from "../src/link/protocol/linkDevice";
import { initialManagerState, type LinkManagerState } from "../src/link/protocol/managerStore";
import { LinkSessionManager } from "../src/link/protocol/sessionManager";
import { MemoryCache } from "./linkEngine";

// A channel whose traffic the test reads and drives.
export class FakeChannel implements LinkChannel {
  sent: string[] = [];
  closed = false;
  onmessage: ((text: string) => void) | null = null;
  onclose: (() => void) | null = null;
  send(text: string) {
    this.sent.push(text);
  }
  close() {
    this.closed = true;
  }
  receive(message: unknown) {
    this.onmessage?.(typeof message === "string" ? message : JSON.stringify(message));
  }
  end() {
    this.onclose?.();
  }
  messages(): Record<string, unknown>[] {
    return this.sent.filter((t) => t !== "ping").map((t) => JSON.parse(t));
  }
}

// A transport whose opens the test settles one by one.
export class FakeTransport implements LinkTransport {
  opens: { resolve: (c: FakeChannel) => void; reject: (e: unknown) => void; at: number }[] = [];
  channels: FakeChannel[] = [];
  constructor(
    public viaHub = false,
    public keepAlive = false,
  ) {}
  open(): Promise<LinkChannel> {
    return new Promise((resolve, reject) => this.opens.push({ resolve, reject, at: Date.now() }));
  }
  // Settles the last open with a new channel.
  accept(): FakeChannel {
    const channel = new FakeChannel();
    this.channels.push(channel);
    this.opens.at(-1)!.resolve(channel);
    return channel;
  }
  refuse() {
    this.opens.at(-1)!.reject(new Error("recusado"));
  }
  get channel(): FakeChannel {
    return this.channels.at(-1)!;
  }
}

export const flush = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};

// What our own engine offers: replaying and listing sessions.
export const AGENT_CAPABILITIES = { loadSession: true, sessionCapabilities: { list: {} } };

// An agent that answers initialise, the lists, session/new and session/load at once.
export function answerBasics(channel: FakeChannel) {
  const reply = (text: string) => {
    const m = JSON.parse(text);
    if (m.method === "initialize")
      channel.receive({
        jsonrpc: "2.0",
        id: m.id,
        result: { agentCapabilities: AGENT_CAPABILITIES, _meta: { hostname: "a.LOCAL" } },
      });
    if (m.method === "session/list") channel.receive({ jsonrpc: "2.0", id: m.id, result: { sessions: [{ sessionId: "s1" }] } });
    if (m.method?.endsWith("/sessions/list")) channel.receive({ jsonrpc: "2.0", id: m.id, result: {} });
    if (m.method === "session/new") channel.receive({ jsonrpc: "2.0", id: m.id, result: { sessionId: "s1" } });
  };
  const send = channel.send.bind(channel);
  channel.send = (text) => {
    send(text);
    if (text !== "ping") queueMicrotask(() => reply(text));
  };
}

// A started manager on a fake channel whose agent answers the basics; frames every 16 ms.
export async function openManager(viaHub = false) {
  const transport = new FakeTransport(viaHub, viaHub);
  const machine = { id: "m1", name: "M" } as Device;
  const frame = (run: () => void) => void setTimeout(run, 16);
  const cache = new MemoryCache();
  const manager = new LinkSessionManager(transport, machine, { cache, frame });
  const notified = vi.fn();
  manager.subscribe(notified);
  manager.start();
  const channel = transport.accept();
  answerBasics(channel);
  await flush();
  await vi.advanceTimersByTimeAsync(20);
  return { transport, manager, channel, notified, cache };
}

// A manager's state as a page draws it: online with its (empty) list loaded.
export const managerState = (patch: Partial<LinkManagerState> = {}): LinkManagerState => ({
  ...initialManagerState(null),
  status: "online",
  sessionsLoaded: true,
  ...patch,
});
