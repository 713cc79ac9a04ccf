import { serveStdio } from "./agent.js";
import { USAGE, parseCommand } from "./cli.js";
import { ensureDeviceId } from "./deviceId.js";
import { Engine } from "./engine.js";
import { runLink } from "./link.js";
import { logError } from "./log.js";
import { runLogin } from "./login.js";
import { extNamespace, kalvoDir, sessionsDir } from "./paths.js";
import { SessionStore } from "./sessionStore.js";
import { ENGINE_VERSION } from "./version.js";

const env = process.env;
const command = parseCommand(process.argv.slice(2));
const dir = kalvoDir(env);
if (dir && command.kind !== "usage") {
  try {
    ensureDeviceId(dir);
  } catch (err) {
    logError(err);
  }
}

const engine = () => new Engine(new SessionStore(sessionsDir(env)), extNamespace(env));

try {
  switch (command.kind) {
    case "version":
      // The version check answers for the agent: it fails where the agent could not run.
      sessionsDir(env);
      process.stdout.write(`${ENGINE_VERSION}\n`);
      break;
    case "help":
      process.stdout.write(`${USAGE}\n`);
      break;
    case "agent":
      serveStdio(engine(), extNamespace(env));
      break;
    case "login":
      await runLogin(env, dir).catch((err: Error) => {
        process.stderr.write(`kalvo login: ${err.message}\n`);
        process.exitCode = 1;
      });
      break;
    case "link":
      if (!dir) throw new Error("sem HOME: não há onde ler a identidade e a credencial da máquina");
      runLink(engine(), extNamespace(env), env, dir);
      break;
    case "usage":
      process.stderr.write(`${USAGE}\n`);
      process.exitCode = 2;
      break;
  }
} catch (err) {
  process.stderr.write(`kalvo: ${err instanceof Error ? err.message : String(err)}\n`);
  process.exitCode = 1;
}
