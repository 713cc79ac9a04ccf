import { describe, expect, it, vi } from "vitest";
import { api } from "../src/lib/api";
import { ApiError } from "../src/lib/apiError";
import { on } from "../src/lib/bus";
import { request, REQUEST_TIMEOUT_MS } from "../src/lib/request";
import { setToken } from "../src/lib/token";

function answer(status: number, body: string | null, type = "application/json") {
  return vi.fn(async () => new Response(body, { status, headers: body === null ? {} : { "content-type": type } }));
}

async function failure(promise: Promise<unknown>): Promise<unknown> {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  throw new Error("expected a failure");
}

describe("request", () => {
  it("sends JSON to the API base with the stored token, then the caller's headers", async () => {
    localStorage.setItem("kalvo_token", "t0k");
    const fetch = answer(200, '{"a":1}');
    vi.stubGlobal("fetch", fetch);
    expect(await request("/bots", { headers: { "x-extra": "1", "content-type": "text/plain" } })).toEqual({ a: 1 });
    const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
    const headers = new Headers(init.headers);
    expect(url).toBe("http://127.0.0.1:8787/bots");
    expect(headers.get("authorization")).toBe("Bearer t0k");
    expect(headers.get("x-extra")).toBe("1");
    expect(headers.get("content-type")).toBe("text/plain");
  });

  it("sends no authorization without a token", async () => {
    const fetch = answer(204, null);
    vi.stubGlobal("fetch", fetch);
    expect(await request("/auth/logout", { method: "POST" })).toBeUndefined();
    const init = (fetch.mock.calls[0] as unknown as [string, RequestInit])[1];
    expect(new Headers(init.headers).has("authorization")).toBe(false);
  });

  // Whatever a failing service or a proxy in front of it answers, the caller
  // gets one clean ApiError.
  it.each([
    [
      "JSON error with code",
      401,
      '{"error":"Email ou palavra-passe errados.","code":"bad_login"}',
      "Email ou palavra-passe errados.",
      "bad_login",
    ],
    ["JSON without error", 500, '{"detail":"x"}', "pedido falhou (500)", undefined],
    ["HTML page", 502, "<html><body>Bad gateway</body></html>", "pedido falhou (502)", undefined],
    ["empty body", 503, "", "pedido falhou (503)", undefined],
    ["no body at all", 404, null, "pedido falhou (404)", undefined],
    ["JSON array", 400, "[1,2]", "pedido falhou (400)", undefined],
    ["error that is not text", 400, '{"error":{"nested":true}}', "pedido falhou (400)", undefined],
    ["blank error", 400, '{"error":"  "}', "pedido falhou (400)", undefined],
    ["JSON null", 418, "null", "pedido falhou (418)", undefined],
  ])("non-2xx %s → ApiError", async (_name, status, body, message, code) => {
    vi.stubGlobal("fetch", answer(status, body as string | null));
    const error = await failure(request("/x"));
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status, message, code });
  });

  it("a refused send carries the stored user message", async () => {
    const message = { id: "m1", bot_id: "b1", role: "user", content: "olá", created_at: 1 };
    vi.stubGlobal("fetch", answer(402, JSON.stringify({ error: "Sem saldo.", message })));
    const error = (await failure(request("/bots/b1/messages"))) as ApiError;
    expect(error.userMessage).toEqual(message);
  });

  it.each([
    ["HTML with 200", "<!doctype html><html></html>"],
    ["truncated JSON with 200", '{"bots":['],
  ])("%s → ApiError, not a parse exception", async (_name, body) => {
    vi.stubGlobal("fetch", answer(200, body, "text/html"));
    const error = await failure(request("/bots"));
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).status).toBe(200);
  });

  it("an empty 200 resolves with nothing", async () => {
    vi.stubGlobal("fetch", answer(200, ""));
    expect(await request("/x")).toBeUndefined();
  });

  it("a network failure stays the browser's own error", async () => {
    const offline = new TypeError("Failed to fetch");
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => Promise.reject(offline)),
    );
    expect(await failure(request("/bots"))).toBe(offline);
  });
});

describe("a call nobody answers", () => {
  // A fetch that waits for ever, as on a network that drops packets, until its signal aborts.
  const unanswered = vi.fn(
    (_url: string, init: RequestInit) =>
      new Promise<Response>((_resolve, reject) => init.signal?.addEventListener("abort", () => reject(init.signal?.reason))),
  );

  it("fails with the browser's timeout error once the time limit is over", async () => {
    vi.useFakeTimers();
    try {
      vi.stubGlobal("fetch", unanswered);
      const call = failure(request("/bots"));
      await vi.advanceTimersByTimeAsync(REQUEST_TIMEOUT_MS - 1);
      const early = await Promise.race([call, Promise.resolve("waiting")]);
      expect(early).toBe("waiting");
      await vi.advanceTimersByTimeAsync(1);
      expect(await call).toMatchObject({ name: "TimeoutError" });
    } finally {
      vi.useRealTimers();
    }
  });

  it("the caller's own abort still ends it first", async () => {
    vi.stubGlobal("fetch", unanswered);
    const caller = new AbortController();
    const call = failure(request("/bots", { signal: caller.signal }));
    caller.abort();
    expect(await call).toMatchObject({ name: "AbortError" });
  });
});

describe("a 401 after sign-in", () => {
  const refused = () => answer(401, '{"error":"A tua sessão terminou. Inicia sessão de novo.","code":"unauthorized"}');

  it("drops the stored token it carried and tells the page", async () => {
    setToken("old");
    const told = vi.fn();
    const stop = on("token-refused", told);
    vi.stubGlobal("fetch", refused());
    expect(await failure(request("/bots"))).toMatchObject({ status: 401 });
    stop();
    expect(localStorage.getItem("kalvo_token")).toBeNull();
    expect(told).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["a call made without a token (a wrong password)", null, null],
    ["a late answer to the token a new sign-in replaced", "old", "new"],
  ])("%s leaves the stored token alone", async (_name, before, after) => {
    setToken(before);
    const told = vi.fn();
    const stop = on("token-refused", told);
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => {
        setToken(after);
        return refused()();
      }),
    );
    await failure(request("/auth/login", { method: "POST" }));
    stop();
    expect(localStorage.getItem("kalvo_token")).toBe(after);
    expect(told).not.toHaveBeenCalled();
  });
});

describe("api", () => {
  it("listModels keeps chat models and names them by display name, then name, then id", async () => {
    const data = [
      { id: "a", name: "A", display_name: "Modelo A", company: "X", context: 1, reasoning: true, type: "chat" },
      { id: "b", name: "B", company: "X", context: 1, reasoning: false, type: "chat" },
      { id: "c", company: "X", context: 1, reasoning: false, type: "chat" },
      { id: "e", name: "E", company: "X", context: 1, reasoning: false, type: "embedding" },
    ];
    vi.stubGlobal("fetch", answer(200, JSON.stringify({ data })));
    expect((await api.listModels()).map((m) => [m.id, m.name])).toEqual([
      ["a", "Modelo A"],
      ["b", "B"],
      ["c", "c"],
    ]);
  });

  it("osOp posts the operation with the browser's time zone", async () => {
    const fetch = answer(200, '{"ok":true}');
    vi.stubGlobal("fetch", fetch);
    await api.osOp("decide_approval", { id: "ap1", decision: "approve" });
    const body = JSON.parse((fetch.mock.calls[0] as unknown as [string, RequestInit])[1].body as string);
    expect(body).toMatchObject({ op: "decide_approval", args: { id: "ap1", decision: "approve" } });
    expect(typeof body.tz).toBe("string");
  });

  describe("uploadFile", () => {
    it("refuses a file over 25 MB at once, without a request", async () => {
      const fetch = vi.fn();
      vi.stubGlobal("fetch", fetch);
      const big = new File(["x"], "vídeo.mov");
      Object.defineProperty(big, "size", { value: 26_214_401 });
      const error = await failure(api.uploadFile("b1", big));
      expect(error).toMatchObject({ status: 413, message: "vídeo.mov é maior do que 25 MB" });
      expect(fetch).not.toHaveBeenCalled();
    });

    it("sends the raw file with its type and URI-encoded name", async () => {
      const fetch = answer(200, '{"id":"f1","name":"relatório final.pdf","mime":"application/pdf","size":3}');
      vi.stubGlobal("fetch", fetch);
      const stored = await api.uploadFile("b1", new File(["abc"], "relatório final.pdf", { type: "application/pdf" }));
      expect(stored.id).toBe("f1");
      const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
      const headers = new Headers(init.headers);
      expect(url).toBe("http://127.0.0.1:8787/bots/b1/files");
      expect(headers.get("x-file-name")).toBe("relat%C3%B3rio%20final.pdf");
      expect(headers.get("content-type")).toBe("application/pdf");
    });

    it("a file without a type goes as octet-stream", async () => {
      const fetch = answer(200, '{"id":"f1","name":"x","mime":"x","size":1}');
      vi.stubGlobal("fetch", fetch);
      await api.uploadFile("b1", new File(["a"], "x"));
      const init = (fetch.mock.calls[0] as unknown as [string, RequestInit])[1];
      expect(new Headers(init.headers).get("content-type")).toBe("application/octet-stream");
    });

    it.each([
      ["an error text", '{"error":"Tipo não suportado."}', "Tipo não suportado."],
      ["nothing usable", "{}", "não foi possível carregar notas.txt"],
      ["not JSON", "ok", "não foi possível carregar notas.txt"],
    ])("a 2xx answer without a file and %s rejects", async (_n, body, message) => {
      vi.stubGlobal("fetch", answer(200, body));
      expect(await failure(api.uploadFile("b1", new File(["a"], "notas.txt")))).toMatchObject({ message });
    });
  });
});
