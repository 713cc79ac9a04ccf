import { join } from "node:path";

/** The engine's own directory, `$HOME/.kalvo`; none without a home. */
export function kalvoDir(env: NodeJS.ProcessEnv): string | null {
  return env.HOME ? join(env.HOME, ".kalvo") : null;
}

/** Where the stand-in keeps its sessions: `KALVO_ENGINE_HOME`, else under the engine's directory. */
export function sessionsDir(env: NodeJS.ProcessEnv): string {
  if (env.KALVO_ENGINE_HOME) return env.KALVO_ENGINE_HOME;
  const dir = kalvoDir(env);
  if (!dir) throw new Error("sem HOME nem KALVO_ENGINE_HOME: não há onde guardar as sessões");
  return join(dir, "standin-sessions");
}

/** The vendor namespace of the extension methods. */
export function extNamespace(env: NodeJS.ProcessEnv): string {
  return env.KALVO_EXT_NS || "_kalvo";
}
