export type Command =
  | { kind: "version" }
  | { kind: "agent" }
  | { kind: "login" }
  | { kind: "link" }
  | { kind: "help" }
  | { kind: "usage" };

export const USAGE = [
  "uso: kalvo --version",
  "     kalvo agent --no-leader stdio",
  "     kalvo login",
  "     kalvo link",
].join("\n");

/** Maps the command line (without node and the script) to what to run. */
export function parseCommand(args: readonly string[]): Command {
  const line = args.join(" ");
  if (args.length === 1 && line === "--version") return { kind: "version" };
  if (args.length === 1 && (line === "--help" || line === "-h")) return { kind: "help" };
  if (args.length === 3 && line === "agent --no-leader stdio") return { kind: "agent" };
  if (args.length === 1 && line === "login") return { kind: "login" };
  if (args.length === 1 && line === "link") return { kind: "link" };
  return { kind: "usage" };
}
