import { KeptDatabase } from "./keptDatabase";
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
const databases = new Map<string, KeptDatabase>();

export const cacheDbName = (tenantId: string) => `kalvo:${tenantId}`;

function database(tenantId: string): KeptDatabase {
  let db = databases.get(tenantId);
  if (!db) {
    db = new KeptDatabase(cacheDbName(tenantId), (created) => {
      created.createObjectStore(BOTS);
      created.createObjectStore(THREADS, { keyPath: "botId" });
    });
    databases.set(tenantId, db);
  }
  return db;
}

export const cache = {
  async loadBots(tenantId: string): Promise<Bot[] | null> {
    const value = await database(tenantId).run<unknown>(BOTS, "readonly", (store) => store.get("list"));
    return Array.isArray(value) ? (value as Bot[]) : null;
  },

  async saveBots(tenantId: string, bots: Bot[]): Promise<void> {
    await database(tenantId).run(BOTS, "readwrite", (store) => store.put(bots, "list"));
  },

  async loadThread(tenantId: string, botId: string): Promise<ThreadSnapshot | null> {
    const value = await database(tenantId).run<ThreadSnapshot>(THREADS, "readonly", (store) => store.get(botId));
    return value && Array.isArray(value.messages) ? value : null;
  },

  async saveThread(tenantId: string, botId: string, messages: Message[], now: number = Date.now()): Promise<void> {
    const snapshot: ThreadSnapshot = { botId, messages: messages.slice(-THREAD_LIMIT), savedAt: now };
    await database(tenantId).run(THREADS, "readwrite", (store) => store.put(snapshot));
  },

  async forget(tenantId: string): Promise<void> {
    const db = database(tenantId);
    databases.delete(tenantId);
    await db.remove();
  },
};
