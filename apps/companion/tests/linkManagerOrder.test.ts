// What the manager promises about time and order, on a fake channel.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { pageFrame } from "../src/lib/frame";
import { openManager } from "./linkFakes";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const chunk = (text: string) => ({
  jsonrpc: "2.0",
  method: "session/update",
  params: { sessionId: "s1", update: { sessionUpdate: "agent_message_chunk", content: { type: "text", text } } },
});

describe("LinkSessionManager order and notifications", () => {
  it("a burst keeps the agent's order: chunks, a terminal prompt, more chunks; a read sees everything at once", async () => {
    const { manager, channel } = await openManager();
    await manager.newSession("/w");
    channel.receive(chunk("a"));
    channel.receive(chunk("b"));
    channel.receive({
      jsonrpc: "2.0",
      method: "_kalvo/queue/changed",
      params: { sessionId: "s1", runningPromptId: "p1", runningText: "do terminal" },
    });
    channel.receive(chunk("c"));
    expect(manager.getSnapshot().active!.items.map((i) => ("text" in i ? i.text : ""))).toEqual(["ab", "do terminal", "c"]);
    expect(manager.getSnapshot().active!.running).toBe(true);
  });

  it("a save is scheduled 1500 ms after a completed turn, not after text", async () => {
    const { manager, channel, cache } = await openManager();
    await manager.newSession("/w");
    channel.receive(chunk("a"));
    await vi.advanceTimersByTimeAsync(3000);
    expect(cache.puts).toEqual([]);
    channel.receive({
      jsonrpc: "2.0",
      method: "session/update",
      params: { sessionId: "s1", update: { sessionUpdate: "turn_completed" } },
    });
    await vi.advanceTimersByTimeAsync(1499);
    expect(cache.puts).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(cache.puts).toEqual(["m1:s1"]);
  });

  // The agent tells a new session is idle just after answering its creation; on a slow
  // machine that word arrives after the first prompt went out, and must not end its turn.
  const activity = (a: string) => ({
    jsonrpc: "2.0",
    method: "_kalvo/sessions/changed",
    params: { upserted: [{ sessionId: "s1", activity: a }], removed: [] },
  });
  const queued = {
    jsonrpc: "2.0",
    method: "_kalvo/queue/changed",
    params: { sessionId: "s1", runningPromptId: "p1", runningText: "olá" },
  };
  it.each([
    ["its queue shows the prompt", [queued]],
    ["it reports the session working", [activity("working")]],
  ])("an idle sent before the agent read a prompt is stale; after %s, idle ends the turn", async (_, heard) => {
    const { manager, channel } = await openManager();
    void manager.send("olá");
    await vi.advanceTimersByTimeAsync(0);
    expect(channel.messages().some((m) => m.method === "session/prompt")).toBe(true);
    channel.receive(activity("idle"));
    expect(manager.getSnapshot().active!.running).toBe(true);
    expect(manager.getSnapshot().sessions[0]!.activity).toBe("working");
    heard.forEach((m) => channel.receive(m));
    channel.receive(activity("idle"));
    expect(manager.getSnapshot().active!.running).toBe(false);
    expect(manager.getSnapshot().sessions[0]!.activity).toBe("idle");
  });

  it("the page's frame: at the next animation frame when visible, 16 ms later when hidden", async () => {
    const raf = vi.fn();
    vi.stubGlobal("requestAnimationFrame", raf);
    const run = vi.fn();
    pageFrame(run);
    expect(raf).toHaveBeenCalledTimes(1);
    // Hidden before the frame came: the timer takes over, and the frame that comes later does nothing.
    vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    document.dispatchEvent(new Event("visibilitychange"));
    await vi.advanceTimersByTimeAsync(16);
    expect(run).toHaveBeenCalledTimes(1);
    raf.mock.calls[0]![0]();
    expect(run).toHaveBeenCalledTimes(1);
    pageFrame(run);
    expect(raf).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(16);
    expect(run).toHaveBeenCalledTimes(2);
  });
});
