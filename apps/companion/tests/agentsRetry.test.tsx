import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OFFLINE_CACHED_TEXT, OFFLINE_TEXT, useAgents } from "../src/app/useAgents";
import { api } from "../src/lib/api";
import { ApiError } from "../src/lib/apiError";
import { cache } from "../src/lib/cache";
import type { Bot } from "../src/lib/types";

vi.mock("../src/lib/live", () => ({ LIVE_FIRST_DELAY_MS: 1000, LIVE_MAX_DELAY_MS: 30_000, connectLive: () => () => {} }));

const bots: Bot[] = [{ id: "b1", name: "Rita", color: "sage", status: "active" }];
const down = () => Promise.reject(new TypeError("Failed to fetch"));
const tick = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
let visibility: DocumentVisibilityState;

beforeEach(() => {
  vi.useFakeTimers();
  visibility = "visible";
  vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
  vi.spyOn(cache, "loadBots").mockResolvedValue(null);
  vi.spyOn(cache, "saveBots").mockResolvedValue();
});
afterEach(() => vi.useRealTimers());

describe("the first agent list", () => {
  it("is tried again after 1 s, then 2 s, and at once when the page comes back into view", async () => {
    const list = vi.spyOn(api, "listBots").mockImplementation(down);
    const { result } = renderHook(() => useAgents("t1"));
    await tick(0);
    expect(result.current).toMatchObject({ bots: null, error: OFFLINE_TEXT });
    await tick(999);
    expect(list).toHaveBeenCalledTimes(1);
    await tick(1);
    expect(list).toHaveBeenCalledTimes(2);
    await tick(1999);
    expect(list).toHaveBeenCalledTimes(2);
    await tick(1);
    expect(list).toHaveBeenCalledTimes(3);

    // hidden, then shown: no waiting for the 4 s
    visibility = "hidden";
    await act(async () => void document.dispatchEvent(new Event("visibilitychange")));
    expect(list).toHaveBeenCalledTimes(3);
    list.mockResolvedValue({ bots, attention: 2 });
    visibility = "visible";
    await act(async () => void document.dispatchEvent(new Event("visibilitychange")));
    expect(list).toHaveBeenCalledTimes(4);
    await tick(0);
    expect(result.current).toMatchObject({ bots, attention: 2, error: null });
    // once loaded, nothing more is tried by itself
    await tick(60_000);
    await act(async () => void window.dispatchEvent(new Event("online")));
    expect(list).toHaveBeenCalledTimes(4);
  });

  it.each([
    ["no answer, with the cached list shown", bots, down, OFFLINE_CACHED_TEXT],
    [
      "the service's own message",
      null,
      () => Promise.reject(new ApiError(503, "Serviço em manutenção.")),
      "Serviço em manutenção.",
    ],
  ])("says why: %s", async (_name, cached, fail, text) => {
    vi.mocked(cache.loadBots).mockResolvedValue(cached);
    vi.spyOn(api, "listBots").mockImplementation(fail);
    const { result } = renderHook(() => useAgents("t1"));
    await tick(0);
    expect(result.current).toMatchObject({ bots: cached, error: text });
  });
});
