import { serveStdio } from "./agent.js";
import { USAGE, parseCommand } from "./cli.js";
import { ensureDeviceId } from "./deviceId.js";
import { logError } from "./log.js";
import { runLogin } from "./login.js";
import { kalvoDir } from "./paths.js";
import { ENGINE_VERSION } from "./version.js";

const command = parseCommand(process.argv.slice(2));
const dir = kalvoDir(process.env);
if (dir && command.kind !== "usage") {
  try {
    ensureDeviceId(dir);
  } catch (err) {
    logError(err);
  }
}

switch (command.kind) {
  case "version":
    process.stdout.write(`kalvo ${ENGINE_VERSION}\n`);
    break;
  case "help":
    process.stdout.write(`${USAGE}\n`);
    break;
  case "agent":
    try {
      serveStdio(process.env);
    } catch (err) {
      logError(err);
      process.exitCode = 1;
    }
    break;
  case "login":
    await runLogin(process.env, dir).catch((err: Error) => {
      process.stderr.write(`kalvo login: ${err.message}\n`);
      process.exitCode = 1;
    });
    break;
  case "usage":
    process.stderr.write(`${USAGE}\n`);
    process.exitCode = 2;
    break;
}
