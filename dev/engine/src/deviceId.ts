import { randomUUID } from "node:crypto";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/**
 * Gives this machine its Link identity on first run. The `wx` flag makes the
 * write fail when the file exists, so an identity is never replaced, even by
 * two engines starting at once.
 */
export function ensureDeviceId(kalvoDir: string): void {
  mkdirSync(kalvoDir, { recursive: true });
  try {
    writeFileSync(join(kalvoDir, "agent_id"), `${randomUUID()}\n`, { flag: "wx", mode: 0o644 });
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code !== "EEXIST") throw err;
  }
}
