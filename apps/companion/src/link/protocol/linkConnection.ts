// The JSON-RPC 2.0 peer of one Link machine: numbers and times requests,
// matches answers, hands the agent's requests and notifications to its owner
// and reconnects by itself with a doubling delay until it is closed.
import { isRecord } from "../../lib/isRecord";

export interface LinkChannel {
  send(text: string): void;
  close(): void;
  onmessage: ((text: string) => void) | null;
  onclose: (() => void) | null;
}

export interface LinkTransport {
  viaHub: boolean;
  keepAlive: boolean;
  open(): Promise<LinkChannel>;
}

export type LinkStatus = "connecting" | "online" | "offline" | "reconnecting" | "closed";

// Ids of the agent's requests are kept as received, whatever their JSON type.
export type RpcId = unknown;

export const LOCAL_FAILURE = -32099;
export const NO_CHANNEL = "sem ligação à máquina";
export const TIMED_OUT = "a máquina não respondeu a tempo";
export const CHANNEL_LOST = "a ligação à máquina caiu";

export class LinkRpcError extends Error {
  override readonly name = "LinkRpcError";
  readonly code: number;
  readonly data: unknown;

  constructor(code: number, message: string, data?: unknown) {
    super(message);
    this.code = code;
    this.data = data;
  }
}

export const isLocalFailure = (error: unknown): boolean => error instanceof LinkRpcError && error.code === LOCAL_FAILURE;

export interface LinkConnectionHandlers {
  onStatus(status: LinkStatus): void;
  onReady(): void;
  onDevice?(record: Record<string, unknown>): void;
  onNotification(method: string, params: unknown): void;
  onRequest(id: RpcId, method: string, params: unknown): void;
  onRequestResolved(id: unknown): void;
}

export const DEFAULT_TIMEOUT = 60_000;
export const FIRST_DELAY = 500;
export const MAX_DELAY = 8_000;
export const PING_EVERY = 25_000;
export const HUB_DEVICE = "_kalvo/link/device";
export const HUB_RESOLVED = "_kalvo/link/request_resolved";

interface Waiter {
  resolve(result: unknown): void;
  reject(error: LinkRpcError): void;
  timer: ReturnType<typeof setTimeout> | null;
}

// A peer's error member read leniently: whatever is missing or of the wrong
// type takes the defaults, so a malformed answer still ends its call.
function peerError(error: unknown): LinkRpcError {
  const e = isRecord(error) ? error : {};
  const code = typeof e.code === "number" && Number.isInteger(e.code) ? e.code : -32000;
  const message = typeof e.message === "string" && e.message ? e.message : "erro";
  return new LinkRpcError(code, message, e.data);
}

export class LinkConnection {
  status: LinkStatus = "connecting";
  private channel: LinkChannel | null = null;
  private nextId = 1;
  private readonly waiters = new Map<number, Waiter>();
  private closed = false;
  private retry: ReturnType<typeof setTimeout> | null = null;
  private ping: ReturnType<typeof setInterval> | null = null;
  private delay = FIRST_DELAY;
  private agentOnline = false;
  private gen = 0;

  constructor(
    private readonly transport: LinkTransport,
    private readonly handlers: LinkConnectionHandlers,
  ) {}

  start(): void {
    this.closed = false;
    this.setStatus("connecting");
    this.gen += 1;
    void this.open(this.gen);
  }

  close(): void {
    this.closed = true;
    this.gen += 1;
    if (this.retry !== null) clearTimeout(this.retry);
    this.retry = null;
    this.teardown();
    this.setStatus("closed");
  }

  request(method: string, params: unknown, timeout = DEFAULT_TIMEOUT): Promise<unknown> {
    const channel = this.channel;
    if (!channel) return Promise.reject(new LinkRpcError(LOCAL_FAILURE, NO_CHANNEL));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      const waiter: Waiter = { resolve, reject, timer: null };
      if (timeout > 0) {
        waiter.timer = setTimeout(() => {
          this.waiters.delete(id);
          reject(new LinkRpcError(LOCAL_FAILURE, TIMED_OUT));
        }, timeout);
      }
      this.waiters.set(id, waiter);
      this.write(channel, { jsonrpc: "2.0", id, method, params });
    });
  }

  notify(method: string, params: unknown): void {
    if (this.channel) this.write(this.channel, { jsonrpc: "2.0", method, params });
  }

  respond(id: RpcId, result: unknown): void {
    if (this.channel) this.write(this.channel, { jsonrpc: "2.0", id, result });
  }

  respondError(id: RpcId, code: number, message: string): void {
    if (this.channel) this.write(this.channel, { jsonrpc: "2.0", id, error: { code, message } });
  }

  private write(channel: LinkChannel, message: Record<string, unknown>): void {
    let text: string;
    try {
      text = JSON.stringify(message);
    } catch {
      return; // params that cannot be serialised (a cycle, a BigInt) send nothing
    }
    try {
      channel.send(text);
    } catch {
      // a channel reports its end through onclose
    }
  }

  private async open(gen: number): Promise<void> {
    if (this.closed || gen !== this.gen) return;
    let channel: LinkChannel;
    try {
      channel = await this.transport.open();
    } catch {
      if (gen === this.gen) this.scheduleReconnect();
      return;
    }
    if (this.closed || gen !== this.gen) {
      channel.onclose = null;
      try {
        channel.close();
      } catch {
        // already gone
      }
      return;
    }
    this.channel = channel;
    this.delay = FIRST_DELAY;
    channel.onmessage = (text) => {
      if (this.channel === channel) this.receive(text);
    };
    channel.onclose = () => {
      if (this.channel !== channel) return;
      this.teardown();
      if (!this.closed) this.scheduleReconnect();
    };
    if (this.transport.keepAlive) this.ping = setInterval(() => channel.send("ping"), PING_EVERY);
    if (!this.transport.viaHub) this.markAgent(true);
  }

  private teardown(): void {
    if (this.ping !== null) clearInterval(this.ping);
    this.ping = null;
    const channel = this.channel;
    this.channel = null;
    this.agentOnline = false;
    if (channel) {
      channel.onclose = null;
      channel.onmessage = null;
      try {
        channel.close();
      } catch {
        // nothing left to release
      }
    }
    const waiting = [...this.waiters.values()];
    this.waiters.clear();
    for (const waiter of waiting) {
      if (waiter.timer !== null) clearTimeout(waiter.timer);
      waiter.reject(new LinkRpcError(LOCAL_FAILURE, CHANNEL_LOST));
    }
  }

  private scheduleReconnect(): void {
    if (this.closed) return;
    this.setStatus("reconnecting");
    const gen = this.gen;
    if (this.retry !== null) clearTimeout(this.retry);
    this.retry = setTimeout(() => {
      this.retry = null;
      void this.open(gen);
    }, this.delay);
    this.delay = Math.min(this.delay * 2, MAX_DELAY);
  }

  private markAgent(online: boolean): void {
    const was = this.agentOnline;
    this.agentOnline = online;
    this.setStatus(online ? "online" : "offline");
    if (online && !was) this.handlers.onReady();
  }

  private setStatus(status: LinkStatus): void {
    if (this.status === status) return;
    this.status = status;
    this.handlers.onStatus(status);
  }

  private receive(text: string): void {
    if (typeof text !== "string" || text === "" || text === "pong") return;
    let message: unknown;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    if (!isRecord(message)) return;
    const hasId = message.id !== undefined && message.id !== null;
    if (typeof message.method === "string") {
      this.fromPeer(message.method, message.params, hasId ? message.id : undefined);
      return;
    }
    if (!hasId || typeof message.id !== "number") return;
    const waiter = this.waiters.get(message.id);
    if (!waiter) return;
    this.waiters.delete(message.id);
    if (waiter.timer !== null) clearTimeout(waiter.timer);
    if ("error" in message) waiter.reject(peerError(message.error));
    else waiter.resolve(message.result);
  }

  private fromPeer(method: string, params: unknown, id: unknown): void {
    if (method === HUB_DEVICE) {
      const record = isRecord(params) ? params : {};
      this.handlers.onDevice?.(record);
      // The record may arrive after the channel ended from within onDevice.
      if (this.channel) this.markAgent(Boolean(record.online));
    } else if (method === HUB_RESOLVED) {
      this.handlers.onRequestResolved(isRecord(params) ? params.id : undefined);
    } else if (id !== undefined) {
      this.handlers.onRequest(id, method, params);
    } else {
      this.handlers.onNotification(method, params);
    }
  }
}
