import { lazy, type FunctionComponent, type LazyExoticComponent } from "react";
import { readText, writeText } from "../lib/storage";

export const CHUNK_RELOAD_KEY = "kalvo_chunk_reload";
export const CHUNK_RELOAD_GAP_MS = 60_000;

// A lost chunk (the page shell came back in its place after a new build)
// is healed by one reload; more than one a minute would be a loop.
export function shouldReloadForChunk(now: number, lastReload: number | null, online: boolean): boolean {
  return online && (lastReload === null || now - lastReload >= CHUNK_RELOAD_GAP_MS);
}

function lastReload(): number | null {
  const value = Number(readText(CHUNK_RELOAD_KEY, "session"));
  return readText(CHUNK_RELOAD_KEY, "session") !== null && Number.isFinite(value) ? value : null;
}

export function lazyPage<K extends string, P extends object>(
  loader: () => Promise<{ [key in K]: FunctionComponent<P> }>,
  name: K,
): LazyExoticComponent<FunctionComponent<P>> {
  return lazy(async () => {
    try {
      const module = await loader();
      return { default: module[name] };
    } catch (error) {
      const now = Date.now();
      if (shouldReloadForChunk(now, lastReload(), navigator.onLine !== false)) {
        writeText(CHUNK_RELOAD_KEY, String(now), "session");
        window.location.reload();
        return new Promise<never>(() => undefined);
      }
      throw error;
    }
  });
}
