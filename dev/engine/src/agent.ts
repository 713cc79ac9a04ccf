import { Readable, Writable } from "node:stream";
import { agent, ndJsonStream } from "@agentclientprotocol/sdk";
import { z } from "zod";
import { Engine } from "./engine.js";
import { logError } from "./log.js";
import { extNamespace, sessionsDir } from "./paths.js";
import { SessionStore } from "./sessionStore.js";

/** `session/set_model` left the protocol; this system still sends it. */
const SetModel = z.object({ sessionId: z.string(), modelId: z.string() });
const NoParams = z.object({}).passthrough();

/** Serves one client over standard input and output until the input ends. */
export function serveStdio(env: NodeJS.ProcessEnv): void {
  const ns = extNamespace(env);
  const engine = new Engine(new SessionStore(sessionsDir(env)), ns);
  const app = agent({ name: "kalvo" })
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

  const output = Writable.toWeb(process.stdout) as WritableStream<Uint8Array>;
  const input = Readable.toWeb(process.stdin) as ReadableStream<Uint8Array>;
  const connection = app.connect(ndJsonStream(output, input));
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
