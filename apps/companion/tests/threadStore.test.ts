import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  openThread,
  sendMessage,
  setThreadTenant,
  stopReply,
  threadState,
  pendingActivity,
} from "../src/conversation/threadStore";
import { api } from "../src/lib/api";
import { ApiError } from "../src/lib/apiError";
import { emit } from "../src/lib/bus";
import type { Message, RunStreamHandlers } from "../src/lib/types";

const stored = (id: string, role: Message["role"], content: string, at = 100): Message => ({
  id,
  bot_id: "b1",
  role,
  content,
  created_at: at,
});

const ids = () => threadState("b1").messages.map((m) => `${m.id}${m.local ? `(${m.local})` : ""}`);
const settle = () => new Promise((r) => setTimeout(r, 0));

// A run the test plays by hand through the handlers streamMessage was given.
function scriptedRun() {
  let on!: RunStreamHandlers;
  let signal: AbortSignal | undefined;
  let finish!: (v: "done" | "idle" | "queued") => void;
  let fail!: (e: unknown) => void;
  vi.spyOn(api, "streamMessage").mockImplementation((_bot, _body, handlers, abort) => {
    on = handlers;
    signal = abort;
    return new Promise((resolve, reject) => {
      finish = resolve;
      fail = reject;
      abort?.addEventListener("abort", () => reject(new DOMException("parado", "AbortError")));
    });
  });
  return {
    on: () => on,
    signal: () => signal,
    finish: (v: "done" | "idle" | "queued") => finish(v),
    fail: (e: unknown) => fail(e),
  };
}

describe("the thread store", () => {
  let fresh: Message[];
  beforeEach(async () => {
    fresh = [stored("m1", "user", "olá", 10), stored("m2", "assistant", "olá!", 11)];
    vi.spyOn(api, "listMessages").mockImplementation(async () => fresh);
    vi.spyOn(api, "osPending").mockResolvedValue({ approvals: [] });
    setThreadTenant(null);
    setThreadTenant("t1");
    openThread("b1");
    await settle();
  });

  it("streams a reply: optimistic message, the stored one in its place, reasoning, text, a step, the final message", async () => {
    const run = scriptedRun();
    const sent = sendMessage("b1", { content: "e agora?", attachments: [] });
    expect(threadState("b1").messages.map((m) => m.local ?? m.id)).toEqual(["m1", "m2", "sending"]);
    run.on().onRun?.("r1");
    run.on().onUser?.(stored("m3", "user", "e agora?", 12));
    run.on().onStatus?.("thinking");
    run.on().onReasoning?.("A pensar");
    expect(pendingActivity("b1")).toBe("thinking");
    run.on().onStep?.({ id: "s1", name: "ler_tarefas", status: "running" });
    run.on().onStep?.({ id: "s1", name: "ler_tarefas", status: "done" });
    run.on().onDelta?.("Com");
    run.on().onDelta?.("binado.");
    expect(pendingActivity("b1")).toBe("working");
    const pending = threadState("b1").pending!;
    expect([pending.reasoning, pending.text, pending.steps]).toEqual([
      "A pensar",
      "Combinado.",
      [{ id: "s1", name: "ler_tarefas", status: "done" }],
    ]);
    run.on().onDone?.(stored("m4", "assistant", "Combinado.", 13));
    run.finish("done");
    await sent;
    expect(ids()).toEqual(["m1", "m2", "m3", "m4"]);
    expect(threadState("b1").pending).toBeNull();
    expect(pendingActivity("b1")).toBeNull();
    // the live event of the same reply adds nothing
    emit("message", { message: stored("m4", "assistant", "Combinado.", 13) });
    expect(ids()).toEqual(["m1", "m2", "m3", "m4"]);
  });

  it("a send the service never stored gives the text back to the composer and leaves no message", async () => {
    vi.spyOn(api, "streamMessage").mockRejectedValue(new TypeError("Failed to fetch"));
    await sendMessage("b1", {
      content: "não te perdas",
      attachments: [{ id: "f1", name: "a.txt", mime: "text/plain", size: 3 }],
    });
    const state = threadState("b1");
    expect(ids()).toEqual(["m1", "m2"]);
    expect(state.failure).toBe("Sem ligação ao serviço. Tenta de novo daqui a pouco.");
    expect(state.restore).toMatchObject({ text: "não te perdas", attachments: [{ id: "f1" }] });
  });

  it("a stream that broke before telling the message was stored shows the stored one and gives nothing back", async () => {
    vi.spyOn(api, "streamMessage").mockImplementation(async () => {
      fresh = [...fresh, stored("m3", "user", "guardada?", Math.floor(Date.now() / 1000))];
      throw new ApiError(502, "perdi a ligação ao agente");
    });
    await sendMessage("b1", { content: "guardada?", attachments: [] });
    await settle();
    expect(ids()).toEqual(["m1", "m2", "m3"]);
    expect(threadState("b1").restore).toBeNull();
  });

  it("a stream lost after the message was stored keeps it once, and the service's list settles the thread", async () => {
    const run = scriptedRun();
    const sent = sendMessage("b1", { content: "relatório", attachments: [] });
    run.on().onUser?.(stored("m3", "user", "relatório", 12));
    run.on().onDelta?.("Meio");
    fresh = [...fresh, stored("m3", "user", "relatório", 12), stored("m4", "assistant", "Relatório completo.", 14)];
    run.fail(new ApiError(502, "perdi a ligação ao agente"));
    await sent;
    await settle();
    expect(threadState("b1").failure).toBe("perdi a ligação ao agente");
    expect(threadState("b1").restore).toBeNull();
    expect(ids()).toEqual(["m1", "m2", "m3", "m4"]);
  });

  it("a refused send with the stored message shows it with the service's reason", async () => {
    vi.spyOn(api, "streamMessage").mockRejectedValue(
      new ApiError(409, "Marta está em pausa.", undefined, stored("m9", "user", "olá Marta", 20)),
    );
    await sendMessage("b1", { content: "olá Marta", attachments: [] });
    expect(ids()).toEqual(["m1", "m2", "m9"]);
    expect(threadState("b1").failure).toBe("Marta está em pausa.");
  });

  it("a queued answer (202) keeps the message as queued until the agent's reply arrives", async () => {
    vi.spyOn(api, "streamMessage").mockResolvedValue("queued");
    await sendMessage("b1", { content: "na fila", attachments: [] });
    expect(threadState("b1").messages.at(-1)).toMatchObject({ content: "na fila", local: "queued" });
    fresh = [...fresh, stored("m3", "user", "na fila", 12), stored("m4", "assistant", "Já vi.", 13)];
    emit("message", { message: stored("m4", "assistant", "Já vi.", 13) });
    await settle();
    expect(ids()).toEqual(["m1", "m2", "m3", "m4"]);
  });

  it("stopping keeps what was written as a stopped reply, which gives way to the stored one", async () => {
    const run = scriptedRun();
    const sent = sendMessage("b1", { content: "pára", attachments: [] });
    run.on().onUser?.(stored("m3", "user", "pára", 12));
    run.on().onDelta?.("Vou come");
    stopReply("b1");
    await sent;
    expect(run.signal()?.aborted).toBe(true);
    expect(threadState("b1").messages.at(-1)).toMatchObject({ content: "Vou come", local: "stopped" });
    expect(threadState("b1").failure).toBeNull();
    emit("message", { message: stored("m4", "assistant", "Vou começar já.", 13) });
    expect(ids()).toEqual(["m1", "m2", "m3", "m4"]);
  });

  it("a failed load says why and keeps what was shown", async () => {
    vi.spyOn(api, "listMessages").mockRejectedValue(new ApiError(500, "Erro interno do serviço."));
    openThread("b1");
    await settle();
    expect(threadState("b1").error).toBe("Erro interno do serviço.");
    expect(ids()).toEqual(["m1", "m2"]);
  });
});
