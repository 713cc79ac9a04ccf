import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../src/lib/apiError";
import { RESUME_MAX_FAILURES, streamMessage } from "../src/lib/runStream";
import { createSseParser } from "../src/lib/sse";
import type { RunStreamHandlers } from "../src/lib/types";

const frame = (seq: number, name: string, data: unknown) => `event: ${name}\nid: ${seq}\ndata: ${JSON.stringify(data)}\n\n`;

// A streamed answer whose text arrives in the given pieces; it ends either
// cleanly or with a read error, as a cut connection does.
function stream(pieces: string[], end: "close" | "error" = "close", status = 200): Response {
  const encoder = new TextEncoder();
  const left = [...pieces];
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      const piece = left.shift();
      if (piece !== undefined) controller.enqueue(encoder.encode(piece));
      else if (end === "close") controller.close();
      else controller.error(new TypeError("network error"));
    },
  });
  return new Response(body, { status, headers: { "content-type": "text/event-stream" } });
}

type Answer = Response | Error | (() => Response | Promise<Response>);

// fetch that answers the calls in order and records them.
function fetchSequence(answers: Answer[]) {
  const calls: { url: string; method: string; body?: unknown }[] = [];
  const fn = vi.fn(async (url: string, init: RequestInit = {}) => {
    calls.push({ url, method: init.method ?? "GET", body: init.body ? JSON.parse(init.body as string) : undefined });
    const next = answers.shift();
    if (next === undefined) throw new Error(`unexpected call ${url}`);
    if (next instanceof Error) throw next;
    return typeof next === "function" ? next() : next;
  });
  vi.stubGlobal("fetch", fn);
  return calls;
}

function recorder() {
  const seen: string[] = [];
  const handlers: RunStreamHandlers = {
    onRun: (id) => seen.push(`run:${id}`),
    onUser: (m) => seen.push(`user:${m.id}`),
    onReasoning: (t) => seen.push(`reasoning:${t}`),
    onDelta: (t) => seen.push(`delta:${t}`),
    onStep: (s) => seen.push(`step:${s.id}:${s.status}`),
    onTurn: (n) => seen.push(`turn:${n ?? ""}`),
    onFile: (a) => seen.push(`file:${a.name}`),
    onStatus: (s) => seen.push(`status:${s}`),
    onDone: (r) => seen.push("error" in r ? `done-error:${r.error}` : `done:${r.id}`),
  };
  return { seen, handlers };
}

const user = { id: "m1", bot_id: "b1", role: "user", content: "olá", created_at: 1 };
const reply = { id: "m2", bot_id: "b1", role: "assistant", content: "Olá Ana!", created_at: 2 };

afterEach(() => {
  vi.useRealTimers();
});

// A service that never answers: the request ends only when it is aborted.
function stubSilentFetch() {
  vi.stubGlobal(
    "fetch",
    vi.fn(
      (_url: string, init: RequestInit) =>
        new Promise((_resolve, reject) =>
          init.signal!.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError"))),
        ),
    ),
  );
}

describe("createSseParser", () => {
  it("reads events split anywhere, with CRLF, comments and multi-line data", () => {
    const parser = createSseParser();
    const text = ': keep-alive\r\nevent: delta\r\nid: 7\r\ndata: {"text":\r\ndata: "a"}\r\n\r\nevent: done\nid: 8\ndata: {}\n\n';
    const events = [...text].flatMap((ch) => parser.push(ch));
    expect(events).toEqual([
      { event: "delta", data: '{"text":\n"a"}', id: 7 },
      { event: "done", data: "{}", id: 8 },
    ]);
  });

  it("ignores an id that is not a whole number", () => {
    expect(createSseParser().push("event: x\nid: abc\ndata: 1\n\n")).toEqual([{ event: "x", data: "1", id: null }]);
  });
});

describe("streamMessage", () => {
  it("hands every event to its handler in order and resolves done", async () => {
    const calls = fetchSequence([
      stream([
        frame(1, "run", { run_id: "r1" }),
        frame(2, "user", { message: user }),
        frame(3, "reasoning", { text: "a pensar" }),
        frame(4, "step", { step: { id: "s1", name: "procurar", status: "running" } }),
        frame(5, "delta", { text: "Olá " }),
        frame(6, "file", { attachment: { id: "f1", name: "a.pdf", mime: "application/pdf", size: 1 } }),
        frame(7, "turn", { note: "a rever" }),
        frame(8, "status", { status: "working" }),
        frame(9, "done", { message: reply }),
      ]),
    ]);
    const { seen, handlers } = recorder();
    await expect(streamMessage("b1", { content: "olá" }, handlers)).resolves.toBe("done");
    expect(seen).toEqual([
      "run:r1",
      "user:m1",
      "reasoning:a pensar",
      "step:s1:running",
      "delta:Olá ",
      "file:a.pdf",
      "turn:a rever",
      "status:working",
      "done:m2",
    ]);
    expect(calls[0]).toMatchObject({
      url: "http://127.0.0.1:8787/bots/b1/messages",
      method: "POST",
      body: { content: "olá", stream: true },
    });
  });

  it.each(["close", "error"] as const)("a stream cut by %s is resumed after the last sequence number", async (end) => {
    vi.useFakeTimers();
    const calls = fetchSequence([
      stream([frame(1, "run", { run_id: "r1" }), frame(2, "delta", { text: "Olá " }), frame(3, "delta", { text: "An" })], end),
      stream([frame(4, "delta", { text: "a" }), frame(5, "done", { message: reply })]),
    ]);
    const { seen, handlers } = recorder();
    const outcome = streamMessage("b1", { content: "olá" }, handlers);
    await vi.advanceTimersByTimeAsync(500);
    await expect(outcome).resolves.toBe("done");
    expect(calls[1]).toMatchObject({ url: "http://127.0.0.1:8787/bots/b1/runs/r1/events?after=3", method: "GET" });
    expect(seen.filter((s) => s.startsWith("delta")).join("")).toBe("delta:Olá delta:Andelta:a");
  });

  it("waits 500 ms doubling to 8 s between failed resumes and resets after a resume that delivers", async () => {
    vi.useFakeTimers();
    const times: number[] = [];
    const failing = () => {
      times.push(Date.now());
      return new Response("{}", { status: 503 });
    };
    const start = Date.now();
    fetchSequence([
      stream([frame(1, "run", { run_id: "r1" })]),
      failing,
      failing,
      failing,
      failing,
      failing,
      failing,
      () => (times.push(Date.now()), stream([frame(2, "delta", { text: "x" })])),
      failing,
      () => stream([frame(3, "done", { message: reply })]),
    ]);
    const outcome = streamMessage("b1", { content: "olá" }, recorder().handlers);
    await vi.advanceTimersByTimeAsync(60_000);
    await expect(outcome).resolves.toBe("done");
    const gaps = times.map((t, i) => t - (i === 0 ? start : times[i - 1]!));
    expect(gaps).toEqual([500, 1000, 2000, 4000, 8000, 8000, 8000, 500]);
  });

  it(`gives up after ${RESUME_MAX_FAILURES} failed resumes with 502 "perdi a ligação ao agente"`, async () => {
    vi.useFakeTimers();
    const resumes: Answer[] = Array.from({ length: RESUME_MAX_FAILURES }, (_, i) =>
      i % 2 === 0 ? new TypeError("Failed to fetch") : stream([], "close"),
    );
    const calls = fetchSequence([stream([frame(1, "run", { run_id: "r1" })], "error"), ...resumes]);
    const outcome = streamMessage("b1", { content: "olá" }, recorder().handlers);
    const settled = outcome.catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(10 * 60_000);
    const error = await settled;
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: 502, message: "perdi a ligação ao agente" });
    expect(calls).toHaveLength(1 + RESUME_MAX_FAILURES);
  });

  it("a cut before the run id is known cannot be resumed", async () => {
    fetchSequence([stream([frame(1, "delta", { text: "x" })], "error")]);
    await expect(streamMessage("b1", { content: "olá" }, recorder().handlers)).rejects.toMatchObject({
      status: 502,
      message: "perdi a ligação ao agente",
    });
  });

  it("a resume of a run the service no longer knows stops with its error", async () => {
    vi.useFakeTimers();
    fetchSequence([
      stream([frame(1, "run", { run_id: "r1" })]),
      new Response('{"error":"Execução desconhecida."}', { status: 404 }),
    ]);
    const settled = streamMessage("b1", { content: "olá" }, recorder().handlers).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(500);
    expect(await settled).toMatchObject({ status: 404, message: "Execução desconhecida." });
  });

  it("202 resolves queued", async () => {
    fetchSequence([new Response('{"queued":true}', { status: 202 })]);
    await expect(streamMessage("b1", { content: "olá" }, recorder().handlers)).resolves.toBe("queued");
  });

  it("an error event rejects with 502 and its text", async () => {
    fetchSequence([stream([frame(1, "run", { run_id: "r1" }), frame(2, "error", { error: "O modelo falhou." })])]);
    const { seen, handlers } = recorder();
    await expect(streamMessage("b1", { content: "olá" }, handlers)).rejects.toMatchObject({
      status: 502,
      message: "O modelo falhou.",
    });
    expect(seen).toEqual(["run:r1"]);
  });

  it("done with an error is handed to onDone and resolves done", async () => {
    fetchSequence([stream([frame(1, "done", { error: "interrompido" })])]);
    const { seen, handlers } = recorder();
    await expect(streamMessage("b1", { content: "olá" }, handlers)).resolves.toBe("done");
    expect(seen).toEqual(["done-error:interrompido"]);
  });

  it("a stream that ends idle resolves idle without resuming", async () => {
    const calls = fetchSequence([stream([frame(1, "run", { run_id: "r1" }), frame(2, "status", { status: "idle" })])]);
    await expect(streamMessage("b1", { content: "olá" }, recorder().handlers)).resolves.toBe("idle");
    expect(calls).toHaveLength(1);
  });

  it("a refused send rejects with ApiError carrying the stored user message", async () => {
    fetchSequence([
      new Response(JSON.stringify({ error: "Atingiste o limite diário.", code: "budget", message: user }), { status: 429 }),
    ]);
    const error = await streamMessage("b1", { content: "olá" }, recorder().handlers).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: 429, message: "Atingiste o limite diário.", code: "budget", userMessage: user });
  });

  it("skips malformed events and goes on", async () => {
    fetchSequence([
      stream([
        "event: delta\nid: 1\ndata: {not json\n\n",
        "event: delta\nid: 2\ndata: [1,2]\n\n",
        'event: delta\nid: 3\ndata: {"text":5}\n\n',
        "event: mystery\nid: 4\ndata: {}\n\n",
        'data: {"text":"sem nome"}\n\n',
        'event: user\nid: 5\ndata: {"message":"texto"}\n\n',
        frame(6, "delta", { text: "ok" }),
        frame(7, "done", { message: reply }),
      ]),
    ]);
    const { seen, handlers } = recorder();
    await expect(streamMessage("b1", { content: "olá" }, handlers)).resolves.toBe("done");
    expect(seen).toEqual(["delta:ok", "done:m2"]);
  });

  it("an abort rejects with the abort error, also while waiting to resume", async () => {
    vi.useFakeTimers();
    const calls = fetchSequence([stream([frame(1, "run", { run_id: "r1" })], "error")]);
    const controller = new AbortController();
    const settled = streamMessage("b1", { content: "olá" }, recorder().handlers, controller.signal).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(100);
    controller.abort();
    const error = await settled;
    expect((error as Error).name).toBe("AbortError");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(calls).toHaveLength(1);
  });

  it("an abort before the answer rejects with the abort error", async () => {
    const controller = new AbortController();
    stubSilentFetch();
    const settled = streamMessage("b1", { content: "olá" }, recorder().handlers, controller.signal).catch((e: unknown) => e);
    controller.abort();
    expect(((await settled) as Error).name).toBe("AbortError");
  });

  it("an answer that does not begin within 60 s fails", async () => {
    vi.useFakeTimers();
    stubSilentFetch();
    const settled = streamMessage("b1", { content: "olá" }, recorder().handlers).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(59_999);
    await vi.advanceTimersByTimeAsync(1);
    expect(await settled).toMatchObject({ status: 504 });
  });
});
