// The page's registry of machine managers: who shares one, and when it goes.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Device } from "../src/link/protocol/linkDevice";
import { getLinkManager, linkManagers, RELEASE_DELAY, retainLinkManager } from "../src/link/protocol/linkManagers";
import { LinkSessionManager } from "../src/link/protocol/sessionManager";
import { FakeTransport } from "./linkFakes";

const device = { id: "m1", name: "portatil" } as Device;

function registered() {
  const transports: FakeTransport[] = [];
  const factory = () => {
    const t = new FakeTransport(true);
    transports.push(t);
    return t;
  };
  return { transports, manager: getLinkManager("m1", factory, device), factory };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  linkManagers.forEach((e) => e.ws.dispose());
  linkManagers.clear();
  vi.useRealTimers();
});

describe("linkManagers", () => {
  it("shares one manager and one connection between the workspace and the watcher", () => {
    const { manager, transports, factory } = registered();
    expect(getLinkManager("m1", factory, device)).toBe(manager);
    const stopView = retainLinkManager("m1", manager, "viewers");
    const stopWatch = retainLinkManager("m1", manager, "watchers");
    expect(transports).toHaveLength(1);
    expect(transports[0]?.opens).toHaveLength(1);
    stopView();
    vi.advanceTimersByTime(RELEASE_DELAY * 4);
    expect(linkManagers.get("m1")?.ws).toBe(manager);
    expect(linkManagers.get("m1")).toMatchObject({ viewers: 0, watchers: 1 });
    stopWatch();
  });

  it("keeps the manager for a hold within 250 ms of the last release, and makes a new one after", () => {
    const { manager, factory } = registered();
    const dispose = vi.spyOn(manager, "dispose");
    retainLinkManager("m1", manager, "viewers")();
    vi.advanceTimersByTime(RELEASE_DELAY - 1);
    const again = retainLinkManager("m1", manager, "watchers");
    vi.advanceTimersByTime(RELEASE_DELAY * 2);
    expect(dispose).not.toHaveBeenCalled();
    expect(getLinkManager("m1", factory, device)).toBe(manager);

    again();
    vi.advanceTimersByTime(RELEASE_DELAY);
    expect(dispose).toHaveBeenCalledOnce();
    expect(linkManagers.has("m1")).toBe(false);
    expect(getLinkManager("m1", factory, device)).not.toBe(manager);
  });

  it("leaves alone a manager registered under the id meanwhile", () => {
    const { manager } = registered();
    const release = retainLinkManager("m1", manager, "viewers");
    const other = new LinkSessionManager(new FakeTransport(true), device);
    const disposeOther = vi.spyOn(other, "dispose");
    const disposeFirst = vi.spyOn(manager, "dispose");
    release();
    const stopOther = retainLinkManager("m1", other, "watchers");
    expect(linkManagers.get("m1")).toMatchObject({ ws: other, viewers: 0, watchers: 1 });
    vi.advanceTimersByTime(RELEASE_DELAY * 2);
    expect(disposeOther).not.toHaveBeenCalled();
    expect(disposeFirst).not.toHaveBeenCalled();
    // The first manager's late release no longer counts against the new entry.
    stopOther();
    vi.advanceTimersByTime(RELEASE_DELAY);
    expect(disposeOther).toHaveBeenCalledOnce();
  });

  it("counts a release function called twice once", () => {
    const { manager } = registered();
    const keep = retainLinkManager("m1", manager, "watchers");
    const view = retainLinkManager("m1", manager, "viewers");
    view();
    view();
    vi.advanceTimersByTime(RELEASE_DELAY);
    expect(linkManagers.get("m1")).toMatchObject({ viewers: 0, watchers: 1 });
    keep();
  });
});
