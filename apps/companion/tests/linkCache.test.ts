import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it } from "vitest";
import { DB_NAME, LinkSessionCache, cacheKey } from "../src/link/protocol/sessionCache";
import { newView, type LinkItem, type LinkSessionView } from "../src/link/protocol/transcript";

const items = (n: number): LinkItem[] =>
  Array.from({ length: n }, (_, i) => ({ kind: "agent", id: `agent-${i}`, text: `#${i}` }));
const view = (id: string, n = 1): LinkSessionView => ({ ...newView(id, "/w", "T"), items: items(n), modelId: "kalvo-pro" });

// Each test gets a database of its own.
const fresh = (random = () => 1) => {
  const idb = new IDBFactory();
  return new LinkSessionCache({ idb: () => idb, random });
};

describe("LinkSessionCache", () => {
  it("stores the last 600 items of a 650-item transcript with the view's fields", async () => {
    const cache = fresh();
    const before = Date.now();
    await cache.put(cacheKey("m1", "s1"), { ...view("s1", 650), running: true });
    const record = await cache.get("m1:s1");
    expect(record?.items).toHaveLength(600);
    expect(record?.items[0]).toEqual({ kind: "agent", id: "agent-50", text: "#50" });
    expect(record).toMatchObject({ title: "T", cwd: "/w", modelId: "kalvo-pro", modes: [], commands: [] });
    expect(record?.savedAt).toBeGreaterThanOrEqual(before);
    expect(record).not.toHaveProperty("running");
    expect(record).not.toHaveProperty("id");
  });

  it("keys are per machine: a session of one machine is never read for another", async () => {
    const cache = fresh();
    await cache.put(cacheKey("m1", "s1"), view("s1"));
    expect(await cache.get(cacheKey("m2", "s1"))).toBeNull();
    expect(await cache.get(cacheKey("m1", "s1"))).not.toBeNull();
  });

  it("gives back one machine's records by session id, and forgets one", async () => {
    const cache = fresh();
    const keys: [string, string][] = [
      ["m1", "s1"],
      ["m1", "s:2"],
      ["m10", "s3"],
      ["m2", "s1"],
    ];
    for (const [machine, session] of keys) await cache.put(cacheKey(machine, session), view(session));
    const kept = await cache.kept("m1");
    expect([...kept.keys()].sort()).toEqual(["s1", "s:2"]);
    expect(kept.get("s:2")).toMatchObject({ title: "T", cwd: "/w" });
    await cache.forget(cacheKey("m1", "s1"));
    expect([...(await cache.kept("m1")).keys()]).toEqual(["s:2"]);
    expect(await cache.get(cacheKey("m2", "s1"))).not.toBeNull();
  });

  it("a pruning write keeps the 40 newest of 45 records, the one just written among them", async () => {
    let prune = false;
    const cache = fresh(() => (prune ? 0.05 : 0.5));
    for (let i = 0; i < 45; i++) {
      await cache.put(`m:s${i}`, view(`s${i}`));
      await new Promise((r) => setTimeout(r, 2));
    }
    prune = true;
    await cache.put("m:s0", view("s0")); // rewritten: now the newest
    const present = await Promise.all(Array.from({ length: 45 }, async (_, i) => ((await cache.get(`m:s${i}`)) ? i : -1)));
    expect(present.filter((i) => i >= 0)).toEqual([0, ...Array.from({ length: 39 }, (_, i) => i + 6)]);
  });

  it("without a prune draw, records beyond 40 stay", async () => {
    const cache = fresh(() => 0.1);
    for (let i = 0; i < 42; i++) await cache.put(`m:s${i}`, view(`s${i}`));
    expect(await cache.get("m:s0")).not.toBeNull();
  });

  it("the connection it keeps gives way to another page's upgrade", async () => {
    const idb = new IDBFactory();
    const cache = new LinkSessionCache({ idb: () => idb, random: () => 1 });
    await cache.put("m:s", view("s"));
    const upgraded = await new Promise<string>((resolve) => {
      const req = idb.open(DB_NAME, 2);
      req.onsuccess = () => {
        req.result.close();
        resolve("opened");
      };
      req.onblocked = () => resolve("blocked");
    });
    expect(upgraded).toBe("opened");
  });

  it.each([
    ["no IndexedDB at all", () => undefined],
    [
      "an open that throws",
      () =>
        ({
          open: () => {
            throw new Error("SecurityError");
          },
        }) as unknown as IDBFactory,
    ],
    [
      "an open that fails",
      () => {
        const req = { result: null, error: new Error("x") } as unknown as IDBOpenDBRequest;
        setTimeout(() => req.onerror?.(new Event("error")));
        return { open: () => req } as unknown as IDBFactory;
      },
    ],
  ])("%s: reads give null and writes are dropped", async (_, idb) => {
    const cache = new LinkSessionCache({ idb, random: () => 0 });
    await expect(cache.put("m:s", view("s"))).resolves.toBeUndefined();
    await expect(cache.get("m:s")).resolves.toBeNull();
  });
});
