import { readFileSync } from "node:fs";
import { hostname } from "node:os";
import { join } from "node:path";
import WebSocket from "ws";
import { agentApp } from "./agent.js";
import { CREDENTIAL_FILE, apiUrl, readCredential } from "./credential.js";
import type { Engine } from "./engine.js";
import { ENGINE_VERSION } from "./version.js";
import { textWire, type Wire } from "./wire.js";

const FIRST_DELAY_MS = 500;
const MAX_DELAY_MS = 8000;
const KEEPALIVE_MS = 25000;

/** The hub's machine socket for this machine, from the service's API address. */
export function machineAddress(api: string, machine: Record<string, string>): string {
  return `${api.replace(/^http/, "ws")}/link/machine?${new URLSearchParams(machine)}`;
}

function machineId(kalvoDir: string): string | null {
  try {
    return readFileSync(join(kalvoDir, "agent_id"), "utf8").trim() || null;
  } catch {
    return null;
  }
}

/** Why a socket did not open or went, in the user's words. */
function problemOf(err: Error): string {
  const status = /Unexpected server response: (\d+)/.exec(err.message)?.[1];
  if (status === "401") return "o Kalvo recusou a credencial desta máquina; corre `kalvo login`";
  if (status) return `o Kalvo recusou a ligação (HTTP ${status})`;
  return `sem ligação ao Kalvo (${err.message})`;
}

/**
 * Keeps this machine connected to the Link hub for as long as the process runs: each socket
 * carries one ACP connection to the same engine, and a lost socket is opened again with a
 * doubling delay. The credential is read afresh for every attempt, so a new `kalvo login`
 * is taken without a restart.
 */
export function runLink(engine: Engine, ns: string, env: NodeJS.ProcessEnv, kalvoDir: string): void {
  const deviceId = machineId(kalvoDir);
  const missing = `falta a credencial da máquina em ${join(kalvoDir, CREDENTIAL_FILE)}; corre \`kalvo login\``;
  if (!deviceId) throw new Error(`falta a identidade da máquina em ${join(kalvoDir, "agent_id")}`);
  if (!readCredential(kalvoDir)) throw new Error(missing);
  const address = machineAddress(apiUrl(env), {
    device: deviceId,
    name: hostname(),
    platform: process.platform,
    version: ENGINE_VERSION,
    cwd: process.cwd(),
  });
  let delay = FIRST_DELAY_MS;
  let said = "";
  let socket: WebSocket | null = null;
  const say = (text: string) => {
    if (text !== said) process.stderr.write(`kalvo link: ${text}\n`);
    said = text;
  };

  const retry = () => {
    setTimeout(connect, delay);
    delay = Math.min(delay * 2, MAX_DELAY_MS);
  };

  function connect() {
    const credential = readCredential(kalvoDir);
    if (!credential) {
      say(missing);
      return retry();
    }
    const ws = new WebSocket(address, { headers: { authorization: `Bearer ${credential}` } });
    socket = ws;
    let wire: Wire | null = null;
    let alive = true;
    const keepAlive = setInterval(() => {
      if (ws.readyState !== WebSocket.OPEN) return;
      // A hub that answers no ping is gone even if the socket has not noticed.
      if (!alive) return ws.terminate();
      alive = false;
      ws.ping();
    }, KEEPALIVE_MS);
    ws.on("pong", () => (alive = true));
    ws.on("open", () => {
      delay = FIRST_DELAY_MS;
      say(`ligada ao Kalvo como ${deviceId}, na pasta ${process.cwd()}`);
      const opened = textWire((text, written) => ws.send(text, () => written()));
      wire = opened;
      ws.on("message", (data, isBinary) => {
        if (!isBinary) opened.receive(data.toString());
      });
      agentApp(engine, ns).connect(opened.stream);
    });
    ws.on("error", (err) => say(problemOf(err)));
    ws.on("close", () => {
      clearInterval(keepAlive);
      if (wire) {
        wire.end();
        say("a ligação ao Kalvo caiu; a tentar de novo");
      }
      if (socket === ws) retry();
    });
  }

  const stop = () => {
    const last = socket;
    socket = null;
    last?.close();
    process.exit(0);
  };
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
  connect();
}
