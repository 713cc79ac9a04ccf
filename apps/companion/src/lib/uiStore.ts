import { isRecord } from "./isRecord";
import { readJson, readText, writeJson, writeText } from "./storage";

// Per-user interface state (the selected settings section and the like),
// kept apart per signed-in user so a shared browser does not mix them.
const OWNER_KEY = "kalvo_ui_owner";
let owner = "";

const storeKey = () => `kalvo_ui_${owner || "anon"}`;

export function setUiOwner(userId: string | null): void {
  owner = userId ?? "";
  writeText(OWNER_KEY, userId);
}

export function loadUiOwner(): string {
  const stored = readText(OWNER_KEY);
  if (stored !== null) owner = stored;
  return owner;
}

export function uiGet<T>(key: string, fallback: T): T {
  const store = readJson<unknown>(storeKey(), {});
  return isRecord(store) && key in store ? (store[key] as T) : fallback;
}

export function uiSet(key: string, value: unknown): void {
  const store = readJson<unknown>(storeKey(), {});
  writeJson(storeKey(), { ...(isRecord(store) ? store : {}), [key]: value });
}
