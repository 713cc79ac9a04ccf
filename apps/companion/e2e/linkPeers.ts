// The other ends of Link for the browser tests: a machine linked by the stand-in's own
// `kalvo link`, and a second client of that machine through the hub (as another browser
// would be), which starts the turns the page then watches.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import WebSocket from "ws";
import { startKalvo, type Login } from "./engine";
import { API, control, DEMO_EMAIL, DEMO_PASSWORD } from "./env";

export interface Machine {
  id: string;
  folder: string;
  kalvo: Login;
  stop(): Promise<void>;
}

export async function accountToken(): Promise<string> {
  const res = await fetch(`${API}/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email: DEMO_EMAIL, password: DEMO_PASSWORD }),
  });
  return ((await res.json()) as { token: string }).token;
}

export async function listedDevices(token: string): Promise<{ id: string; name: string; online: boolean }[]> {
  const res = await fetch(`${API}/link/devices`, { headers: { authorization: `Bearer ${token}` } });
  return ((await res.json()) as { devices: { id: string; name: string; online: boolean }[] }).devices;
}

// `kalvo link` in a home of its own, as machine `id`, in its folder "projeto".
export async function linkMachine(id: string): Promise<Machine> {
  const { credential } = await control<{ credential: string }>("link/credential");
  const home = mkdtempSync(join(tmpdir(), "kalvo-machine-"));
  mkdirSync(join(home, ".kalvo"), { mode: 0o700 });
  writeFileSync(join(home, ".kalvo", "agent_id"), `${id}\n`);
  writeFileSync(join(home, ".kalvo", "link_credential"), `${credential}\n`, { mode: 0o600 });
  const folder = join(home, "projeto");
  mkdirSync(folder);
  const kalvo = startKalvo("link", home, folder);
  return {
    id,
    folder,
    kalvo,
    // A reset keeps a machine whose socket the hub still holds: done once the hub saw it close.
    async stop() {
      kalvo.child.kill("SIGKILL");
      await kalvo.exited;
      rmSync(home, { recursive: true, force: true });
      const attached = () =>
        control<{ device?: { online: boolean } }>("link/machine", { device: id, online: true }).then(
          (r) => r.device?.online === true, // no device: gone from the hub
        );
      for (let tries = 0; await attached(); tries++) {
        if (tries === 200) throw new Error(`the hub still holds machine ${id} 10 s after its end`);
        await new Promise((r) => setTimeout(r, 50));
      }
    },
  };
}

// A JSON-RPC client of one machine through the hub; the agent's requests stay unanswered.
export async function hubPeer(token: string, device: string) {
  const res = await fetch(`${API}/link/ticket`, { method: "POST", headers: { authorization: `Bearer ${token}` } });
  const { ticket } = (await res.json()) as { ticket: string };
  const socket = new WebSocket(
    `${API.replace(/^http/, "ws")}/link/client?ticket=${encodeURIComponent(ticket)}&device=${encodeURIComponent(device)}`,
  );
  const waiting = new Map<number, { done: (v: unknown) => void; fail: (e: unknown) => void }>();
  let online = false;
  socket.on("message", (data: { toString(): string }) => {
    const text = data.toString();
    if (text === "pong") return;
    const msg = JSON.parse(text) as {
      id?: number;
      method?: string;
      params?: { online?: boolean };
      result?: unknown;
      error?: unknown;
    };
    if (msg.method === "_kalvo/link/device") online = msg.params?.online === true;
    else if (typeof msg.id === "number" && !msg.method) {
      const w = waiting.get(msg.id);
      waiting.delete(msg.id);
      if (msg.error) w?.fail(msg.error);
      else w?.done(msg.result);
    }
  });
  await new Promise<void>((done, fail) => {
    socket.once("open", () => done());
    socket.once("error", fail);
  });
  let next = 1;
  const call = <T>(method: string, params: unknown) =>
    new Promise<T>((done, fail) => {
      const id = next++;
      waiting.set(id, { done: done as (v: unknown) => void, fail });
      socket.send(JSON.stringify({ jsonrpc: "2.0", id, method, params }));
    });
  for (let i = 0; !online; i++) {
    if (i > 100) throw new Error(`machine ${device} never came online at the hub`);
    await new Promise((r) => setTimeout(r, 100));
  }
  await call("initialize", { protocolVersion: 1, clientCapabilities: {}, clientInfo: { name: "e2e", version: "1" } });
  return {
    call,
    newSession: async (cwd: string) => (await call<{ sessionId: string }>("session/new", { cwd, mcpServers: [] })).sessionId,
    // the answer comes when the turn ends
    prompt: (sessionId: string, text: string) => call("session/prompt", { sessionId, prompt: [{ type: "text", text }] }),
    close: () => socket.close(),
  };
}
