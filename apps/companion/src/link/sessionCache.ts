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
  private db: Promise<IDBDatabase | null> | null = null;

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

  // Runs one request in its own transaction on the page's connection and
  // settles with its result; any failure on the way gives null.
  private async run<T>(mode: IDBTransactionMode, make: (store: IDBObjectStore) => IDBRequest): Promise<T | null> {
    const db = await this.connection();
    if (!db) return null;
    return new Promise<T | null>((resolve) => {
      let req: IDBRequest;
      try {
        req = make(db.transaction(STORE, mode).objectStore(STORE));
      } catch {
        // a connection the browser closed under us: the next request opens a new one
        this.forget(db);
        resolve(null);
        return;
      }
      req.onsuccess = () => resolve(req.result as T);
      req.onerror = (event) => {
        event.preventDefault();
        resolve(null);
      };
    });
  }

  // One connection kept for the page: opening the database costs more than
  // reading a transcript, and a session is opened with a click.
  private connection(): Promise<IDBDatabase | null> {
    this.db ??= this.open().then((db) => {
      if (!db) this.db = null;
      return db;
    });
    return this.db;
  }

  private forget(db: IDBDatabase): void {
    db.close();
    void this.db?.then((kept) => {
      if (kept === db) this.db = null;
    });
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
        const db = req.result;
        if (blocked) return db.close();
        // another page that upgrades the database, or the browser closing it,
        // ends this connection; the next request opens a new one
        db.onversionchange = () => this.forget(db);
        db.onclose = () => this.forget(db);
        resolve(db);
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
