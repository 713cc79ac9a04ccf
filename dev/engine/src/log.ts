/** Diagnostics go to standard error: standard output carries protocol lines only. */
export function logError(err: unknown): void {
  process.stderr.write(`kalvo: ${err instanceof Error ? (err.stack ?? err.message) : String(err)}\n`);
}
