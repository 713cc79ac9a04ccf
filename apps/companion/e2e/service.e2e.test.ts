import { beforeAll, beforeEach, describe, expect, it } from "vitest";
import { api } from "../src/lib/api";
import { ApiError } from "../src/lib/apiError";
import type { RunStreamHandlers } from "../src/lib/types";
import { API, control, DEMO_EMAIL, DEMO_PASSWORD, requests } from "./env";

// The client core against the stand-in service, without a browser: the
// real wire format, the real cuts and resumes.
class MemoryStorage {
  private items = new Map<string, string>();
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
}

let botId = "";

beforeAll(() => {
  Object.assign(globalThis, { localStorage: new MemoryStorage() });
});

beforeEach(async () => {
  await control("reset");
  const { token } = await api.login(DEMO_EMAIL, DEMO_PASSWORD);
  localStorage.setItem("kalvo_token", token);
  const { bots } = await api.listBots();
  botId = bots.find((b) => b.status !== "paused" && b.role !== "chief")!.id;
});

function collect() {
  const out = { deltas: "", final: "", events: [] as string[] };
  const handlers: RunStreamHandlers = {
    onRun: () => out.events.push("run"),
    onUser: () => out.events.push("user"),
    onDelta: (t) => (out.deltas += t),
    onDone: (r) => {
      out.events.push("done");
      if ("content" in r) out.final = r.content;
    },
  };
  return { out, handlers };
}

const failure = (p: Promise<unknown>) =>
  p.then(
    () => Promise.reject(new Error("expected a failure")),
    (e: unknown) => e,
  );

describe("run stream against the stand-in service", () => {
  it("streams a reply to the end", async () => {
    const { out, handlers } = collect();
    await expect(api.streamMessage(botId, { content: "Olá, como vai a semana?" }, handlers)).resolves.toBe("done");
    expect(out.events[0]).toBe("run");
    expect(out.events).toContain("user");
    expect(out.final.length).toBeGreaterThan(0);
  });

  it.each([
    ["cleanly", { after: 4 }],
    ["abruptly", { after: 6, abrupt: true }],
  ])("a stream cut %s resumes and ends with the same reply", async (_how, cut) => {
    const whole = collect();
    await api.streamMessage(botId, { content: "Resume a semana, por favor." }, whole.handlers);
    await control("reset");
    const { token } = await api.login(DEMO_EMAIL, DEMO_PASSWORD);
    localStorage.setItem("kalvo_token", token);

    await control("cut-next-stream", cut);
    const resumed = collect();
    await expect(api.streamMessage(botId, { content: "Resume a semana, por favor." }, resumed.handlers)).resolves.toBe("done");
    expect(resumed.out.final).toBe(whole.out.final);
    expect(resumed.out.deltas).toBe(whole.out.deltas);
    expect((await requests()).some((r) => r.method === "GET" && /\/runs\/.+\/events\?after=\d+$/.test(r.path))).toBe(true);
  });

  it("skips malformed events", async () => {
    await control("garble-next-stream");
    const { out, handlers } = collect();
    await expect(api.streamMessage(botId, { content: "Olá" }, handlers)).resolves.toBe("done");
    expect(out.final.length).toBeGreaterThan(0);
  });

  it("an error event rejects with 502 and its text", async () => {
    await control("fail-next-run", { error: "O modelo não respondeu." });
    expect(await failure(api.streamMessage(botId, { content: "Olá" }, collect().handlers))).toMatchObject({
      status: 502,
      message: "O modelo não respondeu.",
    });
  });

  it("a busy agent answers queued", async () => {
    await control("queue-next");
    await expect(api.streamMessage(botId, { content: "Mais uma coisa" }, collect().handlers)).resolves.toBe("queued");
  });
});

describe("odd answers become a clean ApiError", () => {
  it.each([
    [
      "an HTML page",
      { status: 502, raw: "<html><body>Bad Gateway</body></html>", type: "text/html" },
      502,
      "pedido falhou (502)",
    ],
    ["an empty body", { status: 500 }, 500, "pedido falhou (500)"],
    ["a JSON error", { status: 429, body: { error: "Devagar.", code: "rate" } }, 429, "Devagar."],
    ["JSON that is not an object", { status: 400, raw: "[]" }, 400, "pedido falhou (400)"],
  ])("%s", async (_name, fail, status, message) => {
    await control("fail-next", fail);
    const error = await failure(api.listBots());
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status, message });
  });

  it("an HTML page with 200 is not taken for data", async () => {
    await control("fail-next", { status: 200, raw: "<!doctype html><p>portal</p>", type: "text/html" });
    expect(await failure(api.getUsage())).toBeInstanceOf(ApiError);
  });
});

describe("other calls", () => {
  it("uploads a file and lists models, usage, approvals", async () => {
    const stored = await api.uploadFile(botId, new File(["olá"], "notas de março.txt", { type: "text/plain" }));
    expect(stored).toMatchObject({ name: "notas de março.txt", size: 4 });
    expect((await api.listModels()).length).toBeGreaterThan(0);
    expect((await api.getUsage()).budget).toBeDefined();
    const { approvals } = await api.osPending();
    const pending = approvals.find((a) => a.status === "pending")!;
    await api.osOp("decide_approval", { id: pending.id, decision: "approve" });
    expect((await api.osPending()).approvals.find((a) => a.id === pending.id)?.status).not.toBe("pending");
  });

  it("device approval accepts a code of `kalvo login` once", async () => {
    const { user_code } = (await (await fetch(`${API}/oauth2/device/code`, { method: "POST" })).json()) as { user_code: string };
    await expect(api.approveDevice(user_code)).resolves.toBeUndefined();
    expect(await failure(api.approveDevice(user_code))).toMatchObject({ status: 400, message: "Este código já foi usado." });
  });
});
