import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useQuickData } from "../src/desktop/quick/useQuickData";
import { useTrayData } from "../src/desktop/tray/useTrayData";
import { api } from "../src/lib/api";
import { setToken } from "../src/lib/token";
import type { Approval, Bot, OsOverview, TenantUsage } from "../src/lib/types";

const bots: Bot[] = [{ id: "b1", name: "Rita", color: "sage", status: "active" }];
const approval = { id: "ap1", status: "pending", entity_type: "approval", reason: "Pagar" } as Approval;
const overview = { agents: [], tasks: [], approvals: [approval], signals: [] } as unknown as OsOverview;

// Another window drops the stored sign-in, as the storage event tells it.
const signedOutElsewhere = () =>
  act(() => {
    localStorage.removeItem("kalvo_token");
    window.dispatchEvent(new StorageEvent("storage", { key: "kalvo_token", newValue: null }));
  });

function later<T>() {
  let resolve: (value: T) => void = () => undefined;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

// A small page's lists after the stored sign-in goes: nothing of the account stays, and
// answers to what was asked before land nowhere.
describe("the small pages' data once signed out", () => {
  it("the tray panel forgets its snapshot at once and drops a load that was on its way", async () => {
    setToken("t");
    const snapshot = later<OsOverview>();
    vi.spyOn(api, "osOverview").mockResolvedValueOnce(overview).mockReturnValueOnce(snapshot.promise);
    vi.spyOn(api, "getUsage").mockResolvedValue({} as TenantUsage);
    const { result } = renderHook(() => useTrayData());
    await act(() => result.current.load());
    expect(result.current.overview).toBe(overview);

    let late = Promise.resolve();
    act(() => void (late = result.current.load()));
    signedOutElsewhere();
    expect(result.current).toMatchObject({ overview: null, usage: null, failed: false });
    await act(async () => {
      snapshot.resolve(overview);
      await late;
    });
    expect(result.current.overview).toBeNull();

    // signed in again, the next load is not held back by the dropped one
    setToken("t2");
    vi.spyOn(api, "osOverview").mockResolvedValue(overview);
    await act(() => result.current.load());
    expect(result.current.overview).toBe(overview);
  });

  it("the quick page forgets its lists at once and drops the answers on their way", async () => {
    setToken("t");
    const list = later<{ bots: Bot[]; attention: number }>();
    vi.spyOn(api, "listBots").mockResolvedValueOnce({ bots, attention: 1 }).mockReturnValueOnce(list.promise);
    vi.spyOn(api, "osPending").mockResolvedValue({ approvals: [approval] });
    vi.spyOn(api, "listModels").mockResolvedValue([{ id: "m", name: "M" }]);
    const { result } = renderHook(() => useQuickData());
    await act(async () => result.current.load());
    expect(result.current).toMatchObject({ agents: bots, approvals: [approval] });

    act(() => result.current.load());
    signedOutElsewhere();
    expect(result.current).toMatchObject({ agents: [], approvals: [], models: [] });
    await act(async () => list.resolve({ bots, attention: 1 }));
    expect(result.current.agents).toEqual([]);
  });

  it("a decision refused with 401 signs the page out instead of saying it failed", async () => {
    setToken("t");
    vi.spyOn(api, "osOverview").mockResolvedValue(overview);
    vi.spyOn(api, "getUsage").mockResolvedValue({} as TenantUsage);
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => new Response('{"error":"A tua sessão terminou. Inicia sessão de novo."}', { status: 401 })),
    );
    const { result } = renderHook(() => useTrayData());
    await act(() => result.current.load());
    await act(() => result.current.decide("ap1", "approve"));
    expect(localStorage.getItem("kalvo_token")).toBeNull();
    expect(result.current).toMatchObject({ overview: null, decideError: null });
  });
});
