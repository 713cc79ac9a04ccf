import { describe, expect, it, vi } from "vitest";
import { cache, THREAD_LIMIT } from "../src/lib/cache";
import type { Bot, Message } from "../src/lib/types";

const bot = (id: string): Bot => ({ id, name: id, color: "sage", status: "active" });
const msg = (n: number): Message => ({
  id: `m${n}`,
  bot_id: "b1",
  role: n % 2 ? "user" : "assistant",
  content: `#${n}`,
  created_at: n,
});

describe("cache", () => {
  it("keeps the agent list per tenant", async () => {
    await cache.saveBots("t1", [bot("a"), bot("b")]);
    await cache.saveBots("t2", [bot("z")]);
    expect((await cache.loadBots("t1"))?.map((b) => b.id)).toEqual(["a", "b"]);
    expect((await cache.loadBots("t2"))?.map((b) => b.id)).toEqual(["z"]);
    expect(await cache.loadBots("t3")).toBeNull();
  });

  it(`keeps the last ${THREAD_LIMIT} messages of a conversation`, async () => {
    const messages = Array.from({ length: 75 }, (_, i) => msg(i + 1));
    await cache.saveThread("t1", "b1", messages, 42);
    const snapshot = await cache.loadThread("t1", "b1");
    expect(snapshot?.savedAt).toBe(42);
    expect(snapshot?.messages).toHaveLength(THREAD_LIMIT);
    expect(snapshot?.messages[0]?.id).toBe("m16");
    expect(snapshot?.messages.at(-1)?.id).toBe("m75");
    expect(await cache.loadThread("t1", "other")).toBeNull();
  });

  it("forget removes the tenant's database", async () => {
    await cache.saveBots("t9", [bot("a")]);
    await cache.forget("t9");
    expect(await cache.loadBots("t9")).toBeNull();
  });

  it("a connection closed under the page is opened anew, and the request after it is not lost", async () => {
    const open = vi.spyOn(indexedDB, "open");
    await cache.saveBots("t-closed", [bot("a")]);
    const kept = (open.mock.results[0]!.value as IDBOpenDBRequest).result;
    kept.close();
    expect((await cache.loadBots("t-closed"))?.map((b) => b.id)).toEqual(["a"]);
    await cache.saveThread("t-closed", "b1", [msg(1)]);
    expect(open).toHaveBeenCalledTimes(2);
    expect((await cache.loadThread("t-closed", "b1"))?.messages).toHaveLength(1);
  });

  it("a browser without IndexedDB reads as empty and drops writes", async () => {
    vi.spyOn(indexedDB, "open").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    await expect(cache.saveBots("t-broken", [bot("a")])).resolves.toBeUndefined();
    await expect(cache.loadBots("t-broken")).resolves.toBeNull();
    await expect(cache.loadThread("t-broken", "b1")).resolves.toBeNull();
  });
});
