import type { Bot, Message } from "./types";

// The per-tenant store of the agent list and of each conversation's last
// messages, so screens can show something at once before the service answers.
// Every failure reads as "nothing cached" and every failed write is dropped.

export const THREAD_LIMIT = 60;

export interface ThreadSnapshot {
  botId: string;
  messages: Message[];
  savedAt: number;
}

const BOTS = "bots";
const THREADS = "threads";
const opened = new Map<string, Promise<IDBDatabase>>();

export const cacheDbName = (tenantId: string) => `kalvo:${tenantId}`;

function done<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

function open(tenantId: string): Promise<IDBDatabase> {
  let db = opened.get(tenantId);
  if (!db) {
    db = new Promise<IDBDatabase>((resolve, reject) => {
      const req = indexedDB.open(cacheDbName(tenantId), 1);
      req.onupgradeneeded = () => {
        req.result.createObjectStore(BOTS);
        req.result.createObjectStore(THREADS, { keyPath: "botId" });
      };
      req.onsuccess = () => {
        req.result.onversionchange = () => {
          req.result.close();
          opened.delete(tenantId);
        };
        resolve(req.result);
      };
      req.onerror = () => reject(req.error);
      req.onblocked = () => reject(new Error("blocked"));
    });
    db.catch(() => opened.delete(tenantId));
    opened.set(tenantId, db);
  }
  return db;
}

async function store(tenantId: string, name: string, mode: IDBTransactionMode): Promise<IDBObjectStore> {
  return (await open(tenantId)).transaction(name, mode).objectStore(name);
}

async function quiet<T>(work: () => Promise<T>, fallback: T): Promise<T> {
  try {
    return await work();
  } catch {
    return fallback;
  }
}

export const cache = {
  loadBots: (tenantId: string) =>
    quiet(async () => {
      const value: unknown = await done((await store(tenantId, BOTS, "readonly")).get("list"));
      return Array.isArray(value) ? (value as Bot[]) : null;
    }, null),

  saveBots: (tenantId: string, bots: Bot[]) =>
    quiet(async () => {
      await done((await store(tenantId, BOTS, "readwrite")).put(bots, "list"));
    }, undefined),

  loadThread: (tenantId: string, botId: string) =>
    quiet(async () => {
      const value = (await done((await store(tenantId, THREADS, "readonly")).get(botId))) as ThreadSnapshot | undefined;
      return value && Array.isArray(value.messages) ? value : null;
    }, null),

  saveThread: (tenantId: string, botId: string, messages: Message[], now: number = Date.now()) =>
    quiet(async () => {
      const snapshot: ThreadSnapshot = { botId, messages: messages.slice(-THREAD_LIMIT), savedAt: now };
      await done((await store(tenantId, THREADS, "readwrite")).put(snapshot));
    }, undefined),

  forget: (tenantId: string) =>
    quiet(async () => {
      const db = opened.get(tenantId);
      opened.delete(tenantId);
      (await db?.catch(() => null))?.close();
      await done(indexedDB.deleteDatabase(cacheDbName(tenantId)));
    }, undefined),
};
