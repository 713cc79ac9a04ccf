// Transcripts of Link sessions kept in IndexedDB, shared by every machine of
// the page, so a session opened again shows its last transcript at once. It
// never fails: every problem reads as "nothing stored".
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

export const cacheKey = (machineId: string, sessionId: string) => `${machineId}:${sessionId}`;

interface Options {
  random?: () => number;
  idb?: () => IDBFactory | undefined;
}

const pageIdb = () => (typeof indexedDB === "undefined" ? undefined : indexedDB);

export class LinkSessionCache {
  private readonly random: () => number;
  private readonly idb: () => IDBFactory | undefined;

  constructor(options: Options = {}) {
    this.random = options.random ?? Math.random;
    this.idb = options.idb ?? pageIdb;
  }

  async get(key: string): Promise<CachedSession | null> {
    const record = await this.run<unknown>("readonly", (store) => store.get(key));
    return record && typeof record === "object" ? (record as CachedSession) : null;
  }

  async put(key: string, view: LinkSessionView): Promise<void> {
    const record: CachedSession = {
      items: view.items.slice(-ITEM_LIMIT),
      title: view.title,
      cwd: view.cwd,
      models: view.models,
      modelId: view.modelId,
      modes: view.modes,
      modeId: view.modeId,
      commands: view.commands,
      savedAt: Date.now(),
    };
    await this.run("readwrite", (store) => store.put(record, key));
    if (this.random() < PRUNE_CHANCE) await this.prune();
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

  // Opens the database, runs one request in its own transaction and settles
  // with its result; any failure on the way gives null.
  private async run<T>(mode: IDBTransactionMode, make: (store: IDBObjectStore) => IDBRequest): Promise<T | null> {
    const db = await this.open();
    if (!db) return null;
    try {
      return await new Promise<T | null>((resolve) => {
        let req: IDBRequest;
        try {
          req = make(db.transaction(STORE, mode).objectStore(STORE));
        } catch {
          resolve(null);
          return;
        }
        req.onsuccess = () => resolve(req.result as T);
        req.onerror = (event) => {
          event.preventDefault();
          resolve(null);
        };
      });
    } finally {
      db.close();
    }
  }

  private open(): Promise<IDBDatabase | null> {
    return new Promise((resolve) => {
      let req: IDBOpenDBRequest;
      try {
        const idb = this.idb();
        if (!idb) return resolve(null);
        req = idb.open(DB_NAME, 1);
      } catch {
        return resolve(null);
      }
      req.onupgradeneeded = () => {
        if (!req.result.objectStoreNames.contains(STORE)) req.result.createObjectStore(STORE);
      };
      let blocked = false;
      req.onsuccess = () => {
        if (blocked) req.result.close();
        else resolve(req.result);
      };
      req.onerror = () => resolve(null);
      req.onblocked = () => {
        blocked = true;
        resolve(null);
      };
    });
  }
}

export const linkSessionCache = new LinkSessionCache();
