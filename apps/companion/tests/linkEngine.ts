// The stand-in engine as a real child process behind a LinkTransport: each
// open starts the agent (as agent_start does after an exit) and pipes lines.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import type { LinkChannel, LinkTransport } from "../src/link/protocol/linkConnection";
import type { LinkManagerState, LinkSessionManager } from "../src/link/protocol/sessionManager";
import { cachedRecord, keySession, type CachedSession, type SessionStore } from "../src/link/protocol/sessionCache";
import type { LinkSessionView } from "../src/link/protocol/transcript";

export const ENGINE = resolve(__dirname, "../../../dev/engine/bin/kalvo");
export const engineBuilt = () => existsSync(resolve(__dirname, "../../../dev/engine/dist/src/main.js"));

export type Message = Record<string, unknown> & { id?: unknown; method?: string; params?: Record<string, unknown> };

export class EngineTransport implements LinkTransport {
  readonly viaHub = false;
  readonly keepAlive = false;
  readonly home = mkdtempSync(join(tmpdir(), "kalvo-link-"));
  child: ChildProcessWithoutNullStreams | null = null;
  opens = 0;
  outgoing: Message[] = [];
  // Sees each incoming message first: a message it returns false for is not delivered.
  intercept: ((message: Message, line: string) => boolean) | null = null;
  private held: string[] | null = null;
  private channel: LinkChannel | null = null;

  constructor(private readonly env: Record<string, string> = {}) {}

  async open(): Promise<LinkChannel> {
    this.opens += 1;
    const child = spawn(ENGINE, ["agent", "--no-leader", "stdio"], {
      cwd: this.home,
      env: { PATH: process.env.PATH ?? "", HOME: this.home, ...this.env },
    });
    this.child = child;
    const channel: LinkChannel = {
      send: (text) => {
        try {
          this.outgoing.push(JSON.parse(text));
        } catch {
          // a ping or a test's own text
        }
        if (child.stdin.writable) child.stdin.write(text + "\n");
      },
      close: () => child.kill("SIGKILL"),
      onmessage: null,
      onclose: null,
    };
    this.channel = channel;
    createInterface({ input: child.stdout }).on("line", (line) => this.deliver(channel, line));
    child.on("exit", () => channel.onclose?.());
    child.stdin.on("error", () => undefined);
    return channel;
  }

  private deliver(channel: LinkChannel, line: string) {
    if (this.intercept) {
      let message: Message;
      try {
        message = JSON.parse(line);
      } catch {
        message = {};
      }
      if (!this.intercept(message, line)) return;
    }
    if (this.held && channel === this.channel) this.held.push(line);
    else channel.onmessage?.(line);
  }

  // Holds every incoming line until release(), to make the agent look slow.
  hold() {
    this.held = [];
  }
  release() {
    const lines = this.held ?? [];
    this.held = null;
    lines.forEach((line) => this.channel?.onmessage?.(line));
  }

  kill() {
    this.child?.kill("SIGKILL");
  }
}

export function until(manager: LinkSessionManager, what: string, test: (s: LinkManagerState) => unknown, timeout = 20_000) {
  return new Promise<LinkManagerState>((resolvePromise, reject) => {
    const check = () => {
      const state = manager.getSnapshot();
      if (test(state)) {
        stop();
        clearTimeout(timer);
        clearInterval(poll);
        resolvePromise(state);
      }
    };
    const stop = manager.subscribe(check);
    const poll = setInterval(check, 20);
    const timer = setTimeout(() => {
      stop();
      clearInterval(poll);
      reject(new Error(`timed out waiting for ${what}: ${JSON.stringify(manager.getSnapshot()).slice(0, 1500)}`));
    }, timeout);
    check();
  });
}

// An in-memory transcript store in place of IndexedDB, so tests see every write.
export class MemoryCache implements SessionStore {
  records = new Map<string, CachedSession>();
  puts: string[] = [];
  delay = 0;
  async get(key: string) {
    if (this.delay) await new Promise((r) => setTimeout(r, this.delay));
    return this.records.get(key) ?? null;
  }
  async put(key: string, view: LinkSessionView) {
    this.puts.push(key);
    this.records.set(key, cachedRecord(view, Date.now()));
  }
  async kept(machineId: string) {
    return new Map(
      [...this.records].flatMap(([key, record]) => {
        const id = keySession(machineId, key);
        return id === null ? [] : [[id, record] as const];
      }),
    );
  }
  async forget(key: string) {
    this.records.delete(key);
  }
}

export const kinds = (view: LinkSessionView | null) => view?.items.map((i) => i.kind) ?? [];
