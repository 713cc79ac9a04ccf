import { chmodSync, mkdirSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/** The machine credential in `~/.kalvo`: written by `kalvo login`, presented by `kalvo link`. */
export const CREDENTIAL_FILE = "link_credential";
export const DEFAULT_API_URL = "http://127.0.0.1:8787";

/** The service's API address (`KALVO_API_URL`), without a final slash. */
export function apiUrl(env: NodeJS.ProcessEnv): string {
  return (env.KALVO_API_URL || DEFAULT_API_URL).replace(/\/+$/, "");
}

export function readCredential(kalvoDir: string): string | null {
  try {
    return readFileSync(join(kalvoDir, CREDENTIAL_FILE), "utf8").trim() || null;
  } catch {
    return null;
  }
}

/**
 * Stores the credential readable by this user only. It is written beside the file and renamed
 * over it, so `kalvo link` never reads half a credential and a failed write keeps the old one.
 */
export function writeCredential(kalvoDir: string, credential: string): void {
  mkdirSync(kalvoDir, { recursive: true, mode: 0o700 });
  const file = join(kalvoDir, CREDENTIAL_FILE);
  const partial = `${file}.${process.pid}.tmp`;
  writeFileSync(partial, `${credential}\n`, { mode: 0o600 });
  chmodSync(partial, 0o600);
  renameSync(partial, file);
}
