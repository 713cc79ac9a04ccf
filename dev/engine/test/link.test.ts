import assert from "node:assert/strict";
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { hostname } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { after, describe, it } from "node:test";
import WebSocket from "ws";
import { KALVO, runKalvo, tempDir, type Message } from "./harness.js";

const SERVICE_MAIN = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "..", "service", "src", "main.js");
const PASSWORD = "senha-de-teste";
const CREDENTIAL = "credencial-de-teste";
const DEVICE = "maquina-de-teste-01";

/** The real stand-in service as a process, on a port of its own choosing or a given one. */
async function startService(port = 0): Promise<{ url: string; port: number; child: ChildProcess }> {
  const env = {
    PATH: process.env.PATH,
    KALVO_SERVICE_PORT: String(port),
    KALVO_WEB_PORT: "0",
    KALVO_WEB_DIST: tempDir("kalvo-web-"),
    KALVO_DEMO_PASSWORD: PASSWORD,
    KALVO_LINK_CREDENTIAL: CREDENTIAL,
  };
  const child = spawn(process.execPath, [SERVICE_MAIN], { env, stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise<string>((resolve, reject) => {
    child.once("exit", (code) => reject(new Error(`service exited ${code}`)));
    createInterface({ input: child.stdout! }).on("line", (line) => {
      const found = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(line);
      if (found) resolve(found[1]);
    });
  });
  return { url, port: Number(new URL(url).port), child };
}

function stop(child: ChildProcess): Promise<number | null> {
  if (child.exitCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((resolve) => {
    child.once("exit", (code) => resolve(code));
    child.kill("SIGTERM");
  });
}

async function until<T>(check: () => Promise<T | undefined> | T | undefined, what: string): Promise<T> {
  for (let i = 0; i < 600; i++) {
    const found = await check();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function signIn(url: string): Promise<string> {
  const res = await fetch(`${url}/auth/login`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ email: "ana@kalvo.test", password: PASSWORD }) });
  return ((await res.json()) as { token: string }).token;
}

async function devices(url: string, token: string): Promise<any[]> {
  const res = await fetch(`${url}/link/devices`, { headers: { authorization: `Bearer ${token}` } });
  return ((await res.json()) as { devices: any[] }).devices;
}

/** A client of the machine through the hub, as the web client speaks to it. */
async function hubClient(url: string, token: string) {
  const res = await fetch(`${url}/link/ticket`, { method: "POST", headers: { authorization: `Bearer ${token}` } });
  const { ticket } = (await res.json()) as { ticket: string };
  const ws = new WebSocket(`${url.replace(/^http/, "ws")}/link/client?ticket=${encodeURIComponent(ticket)}&device=${encodeURIComponent(DEVICE)}`);
  const seen: Message[] = [];
  ws.on("message", (data) => seen.push(JSON.parse(data.toString())));
  await new Promise((resolve, reject) => {
    ws.once("open", resolve);
    ws.once("error", reject);
  });
  let nextId = 1;
  const client = {
    seen,
    close: () => ws.close(),
    waitFor: (match: (m: Message) => boolean) => until(() => seen.find(match), "a message from the hub"),
    async call(method: string, params: unknown): Promise<any> {
      const id = nextId++;
      ws.send(JSON.stringify({ jsonrpc: "2.0", id, method, params }));
      const answer = await client.waitFor((m) => m.id === id && !m.method);
      if (answer.error) throw new Error(`${method}: ${answer.error.message}`);
      return answer.result;
    },
  };
  await client.waitFor((m) => m.method === "_kalvo/link/device" && m.params.online === true);
  await client.call("initialize", { protocolVersion: 1, clientCapabilities: {}, clientInfo: { name: "kalvo-app", version: "1" } });
  return client;
}

describe("kalvo link", () => {
  const children: ChildProcess[] = [];
  after(() => Promise.all(children.map(stop)));

  it("connects this machine to the hub, relays its sessions and comes back after the hub restarts", async () => {
    const home = tempDir("kalvo-home-");
    mkdirSync(join(home, ".kalvo"));
    writeFileSync(join(home, ".kalvo", "agent_id"), `${DEVICE}\n`);
    writeFileSync(join(home, ".kalvo", "link_credential"), `${CREDENTIAL}\n`, { mode: 0o600 });
    const project = tempDir("kalvo-projeto-");
    let service = await startService();
    children.push(service.child);
    const env = { PATH: process.env.PATH, HOME: home, KALVO_ENGINE_HOME: tempDir("kalvo-sessions-"), KALVO_API_URL: service.url };
    const link = spawn(KALVO, ["link"], { env, cwd: project, stdio: ["ignore", "ignore", "ignore"] });
    children.push(link);

    let token = await signIn(service.url);
    const listed = await until(async () => (await devices(service.url, token)).find((d) => d.id === DEVICE && d.online), "the machine listed");
    assert.deepEqual(
      { name: listed.name, platform: listed.platform, version: listed.version, cwd: listed.cwd },
      { name: hostname(), platform: process.platform, version: "0.4.2-standin", cwd: project },
    );
    const first = await hubClient(service.url, token);
    const { sessionId } = await first.call("session/new", { cwd: project, mcpServers: [] });
    await first.waitFor((m) => m.params?.sessionId === sessionId && m.params.update?.sessionUpdate === "available_commands_update");
    first.close();

    await stop(service.child);
    service = await startService(service.port);
    children.push(service.child);
    token = await signIn(service.url);
    await until(async () => (await devices(service.url, token)).find((d) => d.id === DEVICE && d.online), "the machine back");
    const second = await hubClient(service.url, token);
    assert.deepEqual((await second.call("session/list", {})).sessions.map((s: any) => s.sessionId), [sessionId]);
    assert.equal((await second.call("session/prompt", { sessionId, prompt: [{ type: "text", text: "olá" }] })).stopReason, "end_turn");
    assert.ok(second.seen.some((m) => m.params?.update?.sessionUpdate === "agent_message_chunk"));
    second.close();
    assert.equal(await stop(link), 0);
  });

  it("refuses to start without a home or a credential", () => {
    const home = tempDir("kalvo-home-");
    const runs: [NodeJS.ProcessEnv, RegExp][] = [
      [{ PATH: process.env.PATH }, /^kalvo: sem HOME/],
      [{ PATH: process.env.PATH, HOME: home }, /^kalvo: falta a credencial da máquina em .*link_credential; corre `kalvo login`\n$/],
    ];
    for (const [env, said] of runs) {
      const run = runKalvo(["link"], env);
      assert.equal(run.code, 1);
      assert.match(run.stderr, said);
    }
  });
});
