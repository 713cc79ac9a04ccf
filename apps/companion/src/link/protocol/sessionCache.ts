// Transcripts of Link sessions kept in IndexedDB, shared by every machine of
// the page, so a session opened again shows its last transcript at once. It
// never fails: every problem reads as "nothing stored".
import { KeptDatabase } from "../../lib/keptDatabase";
import type { Choice, LinkItem, LinkSessionView, SlashCommand } from "./transcript";

export const DB_NAME = "kalvo-link";
export const STORE = "sessions";
export const ITEM_LIMIT = 600;
export const RECORD_LIMIT = 40;
export const PRUNE_CHANCE = 0.1;

export interface CachedSession {
  items: LinkItem[];
  title: string | null;
  cwd: string;
  models: Choice[];
  modelId: string | null;
  modes: Choice[];
  modeId: string | null;
  commands: SlashCommand[];
  savedAt: number;
}

export interface SessionStore {
  get(key: string): Promise<CachedSession | null>;
  put(key: string, view: LinkSessionView): Promise<void>;
  // the records of one machine, by session id: what an agent that cannot list still holds
  kept(machineId: string): Promise<Map<string, CachedSession>>;
  forget(key: string): Promise<void>;
}

// What is stored of a view: its last items and its choices.
export const cachedRecord = (view: LinkSessionView, savedAt: number): CachedSession => ({
  items: view.items.slice(-ITEM_LIMIT),
  title: view.title,
  cwd: view.cwd,
  models: view.models,
  modelId: view.modelId,
  modes: view.modes,
  modeId: view.modeId,
  commands: view.commands,
  savedAt,
});

// A view with the transcript and choices of its stored record laid over it.
export function withCached(view: LinkSessionView, record: CachedSession): LinkSessionView {
  const { items, title, cwd, models, modelId, modes, modeId, commands } = record;
  return { ...view, items, title, cwd, models, modelId, modes, modeId, commands };
}

export const cacheKey = (machineId: string, sessionId: string) => `${machineId}:${sessionId}`;

// The session id of a key of that machine, or null for another machine's key.
export function keySession(machineId: string, key: IDBValidKey): string | null {
  const prefix = cacheKey(machineId, "");
  return typeof key === "string" && key.length > prefix.length && key.startsWith(prefix) ? key.slice(prefix.length) : null;
}

interface Options {
  random?: () => number;
  idb?: () => IDBFactory | undefined;
}

export class LinkSessionCache implements SessionStore {
  private readonly random: () => number;
  private readonly db: KeptDatabase;

  constructor(options: Options = {}) {
    this.random = options.random ?? Math.random;
    this.db = new KeptDatabase(
      DB_NAME,
      (created) => {
        if (!created.objectStoreNames.contains(STORE)) created.createObjectStore(STORE);
      },
      options.idb,
    );
  }

  async get(key: string): Promise<CachedSession | null> {
    const record = await this.run<unknown>("readonly", (store) => store.get(key));
    return record && typeof record === "object" ? (record as CachedSession) : null;
  }

  async put(key: string, view: LinkSessionView): Promise<void> {
    const record = cachedRecord(view, Date.now());
    await this.run("readwrite", (store) => store.put(record, key));
    if (this.random() < PRUNE_CHANCE) await this.prune();
  }

  async kept(machineId: string): Promise<Map<string, CachedSession>> {
    const keys = (await this.run<IDBValidKey[]>("readonly", (store) => store.getAllKeys())) ?? [];
    const records = new Map<string, CachedSession>();
    for (const key of keys) {
      const id = keySession(machineId, key);
      const record = id === null ? null : await this.get(key as string);
      if (id !== null && record) records.set(id, record);
    }
    return records;
  }

  async forget(key: string): Promise<void> {
    await this.run("readwrite", (store) => store.delete(key));
  }

  private async prune(): Promise<void> {
    const keys = await this.run<IDBValidKey[]>("readonly", (store) => store.getAllKeys());
    if (!keys || keys.length <= RECORD_LIMIT) return;
    const dated: { key: IDBValidKey; savedAt: number }[] = [];
    for (const key of keys) {
      const record = await this.run<{ savedAt?: unknown } | undefined>("readonly", (store) => store.get(key));
      dated.push({ key, savedAt: typeof record?.savedAt === "number" ? record.savedAt : 0 });
    }
    dated.sort((a, b) => a.savedAt - b.savedAt);
    for (const { key } of dated.slice(0, dated.length - RECORD_LIMIT)) {
      await this.run("readwrite", (store) => store.delete(key));
    }
  }

  private run<T>(mode: IDBTransactionMode, make: (store: IDBObjectStore) => IDBRequest): Promise<T | null> {
    return this.db.run<T>(STORE, mode, make);
  }
}

export const linkSessionCache = new LinkSessionCache();
