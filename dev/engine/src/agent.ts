import { createInterface } from "node:readline";
import { agent } from "@agentclientprotocol/sdk";
import { z } from "zod";
import type { Engine } from "./engine.js";
import { logError } from "./log.js";
import { textWire } from "./wire.js";

/** `session/set_model` left the protocol; this system still sends it. */
const SetModel = z.object({ sessionId: z.string(), modelId: z.string() });
const NoParams = z.object({}).passthrough();

/** The ACP agent over one engine; each connection it serves becomes the engine's client. */
export function agentApp(engine: Engine, ns: string) {
  return agent({ name: "kalvo" })
    .onConnect((connection) => engine.attach(connection.client))
    .onRequest("initialize", () => engine.initialize())
    .onRequest("session/new", ({ params }) => engine.newSession(params.cwd))
    .onRequest("session/load", ({ params }) => engine.loadSession(params.sessionId))
    .onRequest("session/list", () => engine.listSessions())
    .onRequest("session/prompt", ({ params }) => engine.prompt(params.sessionId, params.prompt))
    .onNotification("session/cancel", ({ params }) => engine.cancel(params.sessionId))
    .onRequest("session/set_mode", ({ params }) => engine.choose("mode", params.sessionId, params.modeId))
    .onRequest("session/set_model", SetModel, ({ params }) => engine.choose("model", params.sessionId, params.modelId))
    .onRequest(`${ns}/sessions/list`, NoParams, () => engine.vendorSessions());
}

/** Serves one client over standard input and output, one message per line, until the input ends. */
export function serveStdio(engine: Engine, ns: string): void {
  const wire = textWire((text, written) => process.stdout.write(`${text}\n`, () => written()));
  const lines = createInterface({ input: process.stdin, crlfDelay: Infinity });
  lines.on("line", (line) => wire.receive(line));
  lines.on("close", () => wire.end());
  const connection = agentApp(engine, ns).connect(wire.stream);
  // A parent that goes away closes our input or our output: either way we are done.
  process.stdout.on("error", () => process.exit(0));
  connection.closed.then(
    () => process.exit(0),
    (err) => {
      logError(err);
      process.exit(1);
    },
  );
}
