// The stand-in service with its Link hub in process, and a machine linked to it
// the way `kalvo link` links one: the stand-in agent on one side, the hub's
// machine socket on the other, one JSON-RPC message per line and per frame.
import { spawn } from "node:child_process";
import { resolve } from "node:path";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import WebSocket from "ws";
import { ENGINE } from "./linkEngine";

export const PASSWORD = "senha-de-teste";

export interface Hub {
  apiUrl: string;
  close(): Promise<void>;
  call(method: string, path: string, body?: unknown, token?: string): Promise<{ status: number; json: Record<string, unknown> }>;
  login(): Promise<string>;
}

const SERVICE = resolve(__dirname, "../../../dev/service/src/main.js");

// The service as its own process on ports it chose (0: any free one), read from its first line.
export async function startHub(): Promise<Hub> {
  const webDist = mkdtempSync(join(tmpdir(), "kalvo-web-"));
  writeFileSync(join(webDist, "index.html"), "<!doctype html><title>Kalvo</title>");
  const child = spawn(process.execPath, [SERVICE], {
    env: {
      PATH: process.env.PATH ?? "",
      KALVO_SERVICE_PORT: "0",
      KALVO_WEB_PORT: "0",
      KALVO_WEB_DIST: webDist,
      KALVO_DEMO_PASSWORD: PASSWORD,
      KALVO_STREAM_DELAY_MS: "2",
    },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const apiUrl = await new Promise<string>((done, fail) => {
    createInterface({ input: child.stdout }).once("line", (line) => {
      const found = /listening on (\S+)/.exec(line);
      if (found) done(found[1]!);
      else fail(new Error(line));
    });
    child.once("exit", () => fail(new Error("the service ended")));
  });
  const hub: Hub = {
    apiUrl,
    close: async () => {
      child.kill("SIGTERM");
    },
    async call(method, path, body, token) {
      const headers: Record<string, string> = { "content-type": "application/json" };
      if (token) headers.authorization = `Bearer ${token}`;
      const res = await fetch(apiUrl + path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
      const text = await res.text();
      return { status: res.status, json: text ? JSON.parse(text) : {} };
    },
    async login() {
      return (await hub.call("POST", "/auth/login", { email: "ana@kalvo.test", password: PASSWORD })).json.token as string;
    },
  };
  return hub;
}

export interface LinkedMachine {
  home: string;
  // The methods of the requests and notifications the agent got, in order.
  methods: string[];
  stop(): void;
}

export async function linkMachine(hub: Hub, device: string, name = device): Promise<LinkedMachine> {
  const { credential } = (await hub.call("POST", "/__control/link/credential")).json as { credential: string };
  const home = mkdtempSync(join(tmpdir(), "kalvo-machine-"));
  mkdirSync(join(home, "project"));
  const engine = spawn(ENGINE, ["agent", "--no-leader", "stdio"], {
    cwd: join(home, "project"),
    env: { PATH: process.env.PATH ?? "", HOME: home },
  });
  engine.stdin.on("error", () => undefined);
  const query = new URLSearchParams({ device, name, platform: "linux", version: "0.4.2" }).toString().replace(/\+/g, "%20");
  const socket = new WebSocket(`${hub.apiUrl.replace(/^http/, "ws")}/link/machine?${query}`, {
    headers: { authorization: `Bearer ${credential}` },
  });
  socket.on("error", () => undefined);
  await new Promise<void>((resolve, reject) => {
    socket.once("open", () => resolve());
    socket.once("unexpected-response", (_req: unknown, res: { statusCode?: number }) =>
      reject(new Error(`machine socket refused: ${res.statusCode}`)),
    );
  });
  const methods: string[] = [];
  socket.on("message", (data: { toString(): string }) => {
    const text = data.toString();
    try {
      const method = JSON.parse(text).method;
      if (typeof method === "string") methods.push(method);
    } catch {
      // relayed as it came
    }
    engine.stdin.write(`${text}\n`);
  });
  createInterface({ input: engine.stdout }).on("line", (line) => {
    if (socket.readyState === WebSocket.OPEN) socket.send(line);
  });
  return {
    home,
    methods,
    stop() {
      socket.close();
      engine.kill("SIGKILL");
    },
  };
}
