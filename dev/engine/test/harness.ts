import { spawn, spawnSync, type ChildProcessWithoutNullStreams } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

export const KALVO = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "bin", "kalvo");

export type Message = {
  jsonrpc: "2.0";
  id?: number | string | null;
  method?: string;
  params?: any;
  result?: any;
  error?: { code: number; message: string; data?: unknown };
};

export const tempDir = (prefix: string) => mkdtempSync(join(tmpdir(), prefix));

/** Runs the tool once to its end. */
export function runKalvo(args: string[], env: NodeJS.ProcessEnv) {
  const run = spawnSync(KALVO, args, { env, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  return { code: run.status, stdout: run.stdout, stderr: run.stderr };
}

/** The agent as a real child process, spoken to the way the app speaks to it. */
export class EngineChild {
  readonly seen: Message[] = [];
  readonly exited: Promise<number | null>;
  private readonly child: ChildProcessWithoutNullStreams;
  private readonly waiters: { match: (m: Message) => boolean; resolve: (m: Message) => void }[] = [];
  private nextId = 1;

  constructor(env: NodeJS.ProcessEnv, cwd = tmpdir()) {
    this.child = spawn(KALVO, ["agent", "--no-leader", "stdio"], { env, cwd });
    this.exited = new Promise((resolve) => this.child.on("exit", (code) => resolve(code)));
    createInterface({ input: this.child.stdout }).on("line", (line) => {
      const message = JSON.parse(line) as Message; // anything but JSON on stdout fails the run
      this.seen.push(message);
      const i = this.waiters.findIndex((w) => w.match(message));
      if (i >= 0) this.waiters.splice(i, 1)[0].resolve(message);
    });
  }

  static async started(env: NodeJS.ProcessEnv, cwd?: string): Promise<EngineChild> {
    const engine = new EngineChild(env, cwd);
    await engine.call("initialize", {
      protocolVersion: 1,
      clientCapabilities: {},
      clientInfo: { name: "kalvo-app", version: "1" },
    });
    return engine;
  }

  /** Sends a request and gives its whole answer (result or error). */
  async request(method: string, params: unknown): Promise<Message> {
    const id = this.nextId++;
    const answer = this.waitFor((m) => m.id === id && m.method === undefined);
    this.write({ jsonrpc: "2.0", id, method, params });
    return answer;
  }

  /** Sends a request and gives its result; an error answer fails. */
  async call(method: string, params: unknown): Promise<any> {
    const answer = await this.request(method, params);
    if (answer.error) throw new Error(`${method}: ${answer.error.code} ${answer.error.message}`);
    return answer.result;
  }

  notify(method: string, params: unknown): void {
    this.write({ jsonrpc: "2.0", method, params });
  }

  respond(id: Message["id"], result: unknown): void {
    this.write({ jsonrpc: "2.0", id, result });
  }

  respondError(id: Message["id"], code: number, message: string): void {
    this.write({ jsonrpc: "2.0", id, error: { code, message } });
  }

  /** The first message, already seen since `from` or still to come, that matches. */
  waitFor(match: (m: Message) => boolean, from = this.seen.length): Promise<Message> {
    const found = this.seen.slice(from).find(match);
    if (found) return Promise.resolve(found);
    return new Promise((resolve) => this.waiters.push({ match, resolve }));
  }

  /** Session updates seen since `from`, optionally of one kind. */
  updates(from = 0, kind?: string): any[] {
    return this.seen
      .slice(from)
      .filter((m) => m.method === "session/update")
      .map((m) => m.params.update)
      .filter((u) => !kind || u.sessionUpdate === kind);
  }

  /** Creates a session and waits for what the engine says after creating it. */
  async newSession(cwd = "/tmp/projeto"): Promise<string> {
    const from = this.seen.length;
    const { sessionId } = await this.call("session/new", { cwd, mcpServers: [] });
    await this.waitFor((m) => m.params?.sessionId === sessionId && m.params.update?.sessionUpdate === "available_commands_update", from);
    return sessionId;
  }

  prompt(sessionId: string, text: string): Promise<Message> {
    return this.request("session/prompt", { sessionId, prompt: [{ type: "text", text }] });
  }

  /** Stops it at once, for tests that fail half-way. */
  kill(): void {
    this.child.kill("SIGKILL");
  }

  /** Ends the input, as a parent that goes away does. */
  async close(): Promise<number | null> {
    this.child.stdin.end();
    return this.exited;
  }

  writeLine(line: string): void {
    this.child.stdin.write(`${line}\n`);
  }

  private write(message: Message): void {
    this.writeLine(JSON.stringify(message));
  }
}

export const isRequest = (method: string) => (m: Message) => m.method === method && m.id !== undefined;
