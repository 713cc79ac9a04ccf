// The ACP SDK's own example agent, a standard agent nobody here wrote, linked to the stand-in
// hub as a machine: its standard streams carried over the hub's machine socket, one message
// per line and per text frame, as `kalvo link` carries ours.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { createInterface } from "node:readline";
import WebSocket from "ws";
import { API, control } from "./env";

export const EXAMPLE_AGENT =
  process.env.KALVO_ACP_EXAMPLE_AGENT || resolve(import.meta.dirname, "../../../../shared/peers/acp-example-agent.mjs");
export const exampleAgentThere = existsSync(EXAMPLE_AGENT);

export async function exampleAgentMachine(id: string, name: string) {
  const { credential } = await control<{ credential: string }>("link/credential");
  const agent = spawn(process.execPath, [EXAMPLE_AGENT], { stdio: ["pipe", "pipe", "inherit"] });
  const query = new URLSearchParams({ device: id, name, platform: "linux", version: "acp-example", cwd: "/projeto" });
  const socket = new WebSocket(`${API.replace(/^http/, "ws")}/link/machine?${query}`, {
    headers: { authorization: `Bearer ${credential}` },
  });
  // what the client sent the agent, method by method
  const heard: string[] = [];
  socket.on("message", (data, binary) => {
    if (binary) return;
    const text = data.toString();
    try {
      const method = (JSON.parse(text) as { method?: unknown }).method;
      if (typeof method === "string") heard.push(method);
    } catch {
      // not JSON: the agent gets it as it came
    }
    agent.stdin.write(`${text}\n`);
  });
  createInterface({ input: agent.stdout }).on("line", (line) => line.trim() && socket.send(line));
  await new Promise<void>((done, fail) => {
    socket.once("open", () => done());
    socket.once("error", fail);
  });
  return {
    heard,
    stop() {
      socket.close();
      agent.kill("SIGKILL");
    },
  };
}
