import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { API, WEB } from "./env";

const here = resolve(import.meta.dirname, "..");
const serviceMain = resolve(here, "../../dev/service/src/main.js");

async function reachable(url: string): Promise<boolean> {
  try {
    await fetch(url);
    return true;
  } catch {
    return false;
  }
}

// Starts the stand-in service on its usual ports, serving this package's dist/.
export default async function setup(): Promise<() => Promise<void>> {
  if (!existsSync(resolve(here, "dist/index.html"))) throw new Error("dist/ is missing: run `npm run build` first");
  if (!existsSync(serviceMain)) throw new Error(`the stand-in service is missing at ${serviceMain}`);
  if ((await reachable(API)) || (await reachable(WEB)))
    throw new Error(`${API} or ${WEB} is already taken; stop what runs there first`);

  const child: ChildProcess = spawn(process.execPath, [serviceMain], {
    env: {
      ...process.env,
      KALVO_SERVICE_PORT: new URL(API).port,
      KALVO_WEB_PORT: new URL(WEB).port,
      KALVO_WEB_DIST: resolve(here, "dist"),
      KALVO_STREAM_DELAY_MS: "5",
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let log = "";
  child.stdout?.on("data", (d) => (log += d));
  child.stderr?.on("data", (d) => (log += d));

  const deadline = Date.now() + 15_000;
  while (!(await reachable(`${API}/__control/requests`))) {
    if (child.exitCode !== null || Date.now() > deadline) {
      child.kill("SIGKILL");
      throw new Error(`the stand-in service did not start:\n${log}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }

  return async () => {
    if (child.exitCode !== null) return;
    const exited = new Promise((r) => child.once("exit", r));
    child.kill("SIGTERM");
    await Promise.race([exited, new Promise((r) => setTimeout(r, 3000))]);
    if (child.exitCode === null) child.kill("SIGKILL");
  };
}
