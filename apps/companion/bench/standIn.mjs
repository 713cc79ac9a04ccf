// The stand-in service on its usual ports serving a given build, for the benchmarks.
/* global setTimeout */
import { spawn } from "node:child_process";
import { resolve } from "node:path";

export const API = "http://127.0.0.1:8787";
export const WEB = "http://127.0.0.1:8788";

export async function startStandIn(dist) {
  const service = spawn(process.execPath, [resolve(import.meta.dirname, "../../../dev/service/src/main.js")], {
    env: { ...process.env, KALVO_WEB_DIST: dist, KALVO_STREAM_DELAY_MS: "3" },
    stdio: "ignore",
  });
  for (let i = 0; ; i++) {
    try {
      await fetch(`${API}/__control/requests`);
      return service;
    } catch {
      if (i > 100) throw new Error("the stand-in service did not start");
      await new Promise((r) => setTimeout(r, 100));
    }
  }
}
