// Tolerant browser storage: a failed read gives the fallback, a failed write is dropped.

type Area = "local" | "session";

// A value that had to be kept on this computer and could not be: its message is for the user.
export class NotStoredError extends Error {
  override readonly name = "NotStoredError";
}

function area(which: Area): Storage | null {
  try {
    return which === "local" ? globalThis.localStorage : globalThis.sessionStorage;
  } catch {
    return null;
  }
}

export function readText(key: string, which: Area = "local"): string | null {
  try {
    return area(which)?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

// True when the value is kept: read back, since a store may drop a write without a word.
export function writeText(key: string, value: string | null, which: Area = "local"): boolean {
  try {
    const store = area(which);
    if (!store) return false;
    if (value === null) store.removeItem(key);
    else store.setItem(key, value);
    return store.getItem(key) === value;
  } catch {
    // quota or privacy mode: the value is simply not kept
    return false;
  }
}

export function readJson<T>(key: string, fallback: T, which: Area = "local"): T {
  const text = readText(key, which);
  if (text === null) return fallback;
  try {
    const value: unknown = JSON.parse(text);
    return value === null || value === undefined ? fallback : (value as T);
  } catch {
    return fallback;
  }
}

export function writeJson(key: string, value: unknown, which: Area = "local"): void {
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch {
    return;
  }
  writeText(key, text, which);
}
