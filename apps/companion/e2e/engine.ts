import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { API } from "./env";

export const KALVO = resolve(import.meta.dirname, "../../../dev/engine/bin/kalvo");
const BUILT = resolve(import.meta.dirname, "../../../dev/engine/dist/src/main.js");

export interface Login {
  home: string;
  child: ChildProcess;
  stdout: () => string;
  stderr: () => string;
  exited: Promise<number | null>;
}

// A command of the built stand-in engine against the stand-in service, in a home of its own
// unless one is given (`kalvo link` after `kalvo login` shares it), started in that home or
// in the folder given.
export function startKalvo(command: "login" | "link", home = mkdtempSync(join(tmpdir(), "kalvo-login-")), cwd = home): Login {
  if (!existsSync(BUILT)) throw new Error("the stand-in engine is not built: run `npm run build` in dev/engine");
  const child = spawn(KALVO, [command], {
    cwd,
    env: { PATH: process.env.PATH, HOME: home, KALVO_API_URL: API },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let out = "";
  let err = "";
  child.stdout!.on("data", (d) => (out += d));
  child.stderr!.on("data", (d) => (err += d));
  const exited = new Promise<number | null>((done) => child.on("close", done));
  return { home, child, stdout: () => out, stderr: () => err, exited };
}
