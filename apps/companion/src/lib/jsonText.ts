import { isRecord } from "./isRecord";
import type { BotBackground } from "./types";

// Fields that carry JSON as text are read tolerantly: bad input gives `fallback`.
export function parseJsonText<T>(text: string | null | undefined, fallback: T): T {
  if (typeof text !== "string" || !text.trim()) return fallback;
  try {
    const value: unknown = JSON.parse(text);
    return value === null || value === undefined ? fallback : (value as T);
  } catch {
    return fallback;
  }
}

export function parseBackground(agent: { background?: string | null }): BotBackground | null {
  const value = parseJsonText<unknown>(agent.background, null);
  if (!isRecord(value)) return null;
  const running = Array.isArray(value.running)
    ? value.running.filter(isRecord).map((t) => ({ focus: typeof t.focus === "string" ? t.focus : "" }))
    : [];
  const queued = typeof value.queued === "number" && Number.isFinite(value.queued) ? value.queued : 0;
  return running.length > 0 || queued > 0 ? { running, queued } : null;
}
