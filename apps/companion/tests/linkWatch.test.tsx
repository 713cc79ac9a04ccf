// The machine watchers: what they report to the side list, when they alert,
// and how their notices reach the shell or the page.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { LinkRequest, LinkSessionSummary } from "../src/link/protocol/acpRecords";
import { LinkMachineWatcher } from "../src/link/LinkMachineWatcher";
import type { Device } from "../src/link/protocol/linkDevice";
import { linkManagers } from "../src/link/protocol/linkManagers";
import { machineNotice } from "../src/link/machineNotice";
import type { LinkManagerState, LinkSessionManager } from "../src/link/protocol/sessionManager";
import {
  machineActivity,
  newWatchMemory,
  watchedDevices,
  watchStep,
  withActivity,
  type MachineAlert,
  type WatchMemory,
} from "../src/link/watchRules";
import { onNotice, type Notice } from "../src/lib/notices";
import { playSound } from "../src/lib/sounds";
import { installHost } from "./fakeHost";
import { managerState } from "./linkFakes";
import { mountPerTest } from "./mount";

vi.mock("../src/lib/sounds", () => ({ playSound: vi.fn(() => true) }));

const session = (id: string, activity: LinkSessionSummary["activity"], title: string | null = id, cwd = "/srv/app") => ({
  id,
  title,
  cwd,
  updatedAt: 0,
  activity,
});
const request = (title: string) => ({ id: title, title }) as LinkRequest;

// Each state in turn through the rules, as the watcher sees them on its renders.
function alertsOf(states: Partial<LinkManagerState>[], present = false): (MachineAlert | null)[] {
  let memory: WatchMemory = newWatchMemory();
  return states.map((s) => {
    const step = watchStep(memory, managerState(s), "portátil", present);
    memory = step.memory;
    return step.alert;
  });
}

describe("a machine's activity", () => {
  it.each([
    ["connecting", { status: "connecting" as const }, null],
    ["online before its list", { sessionsLoaded: false }, null],
    ["idle", { sessions: [session("a", "idle")] }, { working: 0, waiting: 0 }],
    [
      "two working, one waiting",
      { sessions: [session("a", "working"), session("b", "working"), session("c", "waiting")] },
      { working: 2, waiting: 1 },
    ],
    ["requests count once", { requests: [request("x"), request("y")] }, { working: 0, waiting: 1 }],
    [
      "waiting sessions above the requests",
      { sessions: [session("a", "waiting"), session("b", "waiting")], requests: [request("x")] },
      { working: 0, waiting: 2 },
    ],
  ])("%s", (_, patch, activity) => {
    expect(machineActivity(managerState(patch))).toEqual(activity);
  });

  it("the map: null removes, an equal report keeps the same map, another replaces", () => {
    const map = { a: { working: 1, waiting: 0 } };
    expect(withActivity(map, "a", { working: 1, waiting: 0 })).toBe(map);
    expect(withActivity(map, "a", { working: 1, waiting: 1 })).toEqual({ a: { working: 1, waiting: 1 } });
    expect(withActivity(map, "a", null)).toEqual({});
    expect(withActivity(map, "b", null)).toBe(map);
  });

  it("seven online machines: the first six in list order are watched", () => {
    const list = ["m1", "off", "m2", "m3", "m4", "m5", "m6", "m7"].map((id) => ({ id, online: id !== "off" }));
    expect(watchedDevices(list).map((d) => d.id)).toEqual(["m1", "m2", "m3", "m4", "m5", "m6"]);
  });
});

describe("a machine's alerts", () => {
  const ask = (...titles: string[]) => ({ requests: titles.map(request) });
  it.each([
    ["the first loaded state raises nothing", [ask("a", "b")], [null]],
    ["nothing before the list is loaded", [{ sessionsLoaded: false, ...ask("a") }, ask("a")], [null, null]],
    [
      "a third request plays and names its title",
      [ask("a", "b"), ask("a", "b", "Editar src/app.ts")],
      [null, { sound: "approval", notice: { title: "portátil precisa de ti", body: "Editar src/app.ts" } }],
    ],
    [
      "a request without a title, and one cut to 120 characters",
      [ask(), ask(" "), ask(" ", "x".repeat(300))],
      [
        null,
        { sound: "approval", notice: { title: "portátil precisa de ti", body: "Um agente espera a tua decisão." } },
        { sound: "approval", notice: { title: "portátil precisa de ti", body: "x".repeat(120) } },
      ],
    ],
    ["a request answered raises nothing", [ask("a", "b"), ask("b")], [null, null]],
    [
      "two sessions finishing together",
      [
        { sessions: [session("s1", "working", "Migrar a base"), session("s2", "working")] },
        { sessions: [session("s1", "idle", "Migrar a base"), session("s2", "idle")] },
      ],
      [null, { sound: "machine", notice: { title: "portátil: o agente terminou", body: "Migrar a base e mais 1." } }],
    ],
    [
      "working to waiting is not finished",
      [{ sessions: [session("s1", "working")] }, { sessions: [session("s1", "waiting")] }],
      [null, null],
    ],
    [
      "a session without a title is named by its folder, also once it left the list",
      [{ sessions: [session("s1", "working", "  ", "/home/u/site/")] }, { sessions: [] }],
      [null, { sound: "machine", notice: { title: "portátil: o agente terminou", body: "site" } }],
    ],
    [
      "a request goes before a finished session",
      [{ sessions: [session("s1", "working")] }, { sessions: [session("s1", "idle")], ...ask("p") }],
      [null, { sound: "approval", notice: { title: "portátil precisa de ti", body: "p" } }],
    ],
  ] as const)("%s", (_, states, alerts) => {
    expect(alertsOf(states as unknown as Partial<LinkManagerState>[])).toEqual(alerts);
  });

  it("a present user hears a request without a notice, and no finished session at all", () => {
    const states = [
      { sessions: [session("s1", "working")] },
      { sessions: [session("s1", "working")], ...ask("p") },
      { sessions: [session("s1", "idle")], ...ask("p") },
    ];
    expect(alertsOf(states, true)).toEqual([null, { sound: "approval", notice: null }, null]);
  });

  it("labels only grow: an untitled session keeps a name once it left the list", () => {
    let memory = newWatchMemory();
    memory = watchStep(memory, managerState({ sessions: [session("a", "idle", "Um")] }), "m", false).memory;
    const same = watchStep(memory, managerState({ sessions: [session("a", "idle", "Um")] }), "m", false).memory;
    expect(same.labels).toBe(memory.labels);
    memory = watchStep(memory, managerState({ sessions: [session("b", "idle", null, "")] }), "m", false).memory;
    expect([...memory.labels]).toEqual([
      ["a", "Um"],
      ["b", "sessão"],
    ]);
  });
});

describe("machineNotice", () => {
  it("asks the shell for a toast with no agent in the desktop", async () => {
    const host = installHost();
    const seen: Notice[] = [];
    const stop = onNotice((n) => seen.push(n));
    machineNotice("portátil precisa de ti", "Editar");
    await Promise.resolve();
    stop();
    expect(host.calls).toEqual([
      { cmd: "notify", args: { title: "portátil precisa de ti", body: "Editar", botId: null, meta: { kind: "info" } } },
    ]);
    expect(seen).toEqual([]);
  });

  it("publishes a page notice in a browser, each with its own id", () => {
    const seen: Notice[] = [];
    const stop = onNotice((n) => seen.push(n));
    machineNotice("a", "b");
    machineNotice("a", "b");
    stop();
    expect(seen.map(({ title, body, kind }) => ({ title, body, kind }))).toEqual([
      { title: "a", body: "b", kind: "info" },
      { title: "a", body: "b", kind: "info" },
    ]);
    expect(seen[0]!.id).not.toBe(seen[1]!.id);
  });

  it("ignores a host that throws", () => {
    window.__KALVO__ = {
      invoke: () => {
        throw new Error("sem ponte");
      },
      listen: () => Promise.resolve(() => {}),
    };
    expect(() => machineNotice("a", "b")).not.toThrow();
  });
});

// A registered manager whose snapshots the test hands out, so the watcher
// runs as in the page without a connection.
function stubManager(id: string) {
  let state = managerState({ sessionsLoaded: false, status: "connecting" });
  const listeners = new Set<() => void>();
  const ws = {
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
    getSnapshot: () => state,
    start: vi.fn(),
    dispose: vi.fn(),
  } as unknown as LinkSessionManager;
  linkManagers.set(id, { ws, viewers: 0, watchers: 0 });
  return {
    ws,
    set(patch: Partial<LinkManagerState>) {
      state = managerState(patch);
      act(() => listeners.forEach((l) => l()));
    },
  };
}

describe("LinkMachineWatcher", () => {
  const m = mountPerTest();
  const device = { id: "m1", name: "portátil", online: true } as Device;
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    linkManagers.clear();
    vi.mocked(playSound).mockClear();
    vi.useRealTimers();
  });

  it("reports changes only, alerts once per change, and reports null when it goes", () => {
    const manager = stubManager("m1");
    const onActivity = vi.fn();
    const notices: Notice[] = [];
    const stop = onNotice((n) => notices.push(n));
    m.render(<LinkMachineWatcher device={device} viewing={false} onActivity={onActivity} />);
    expect(manager.ws.start).toHaveBeenCalled();
    expect(onActivity).not.toHaveBeenCalled();

    manager.set({ sessions: [session("s1", "working")] });
    manager.set({ sessions: [session("s1", "working")] });
    expect(onActivity.mock.calls).toEqual([["m1", { working: 1, waiting: 0 }]]);
    expect(playSound).not.toHaveBeenCalled();

    manager.set({ sessions: [session("s1", "working")], requests: [request("Apagar build/")] });
    // the parent's own re-render with the same state raises nothing more
    m.render(<LinkMachineWatcher device={device} viewing={false} onActivity={onActivity} />);
    expect(vi.mocked(playSound).mock.calls).toEqual([["approval"]]);
    expect(notices.map((n) => [n.title, n.body])).toEqual([["portátil precisa de ti", "Apagar build/"]]);
    expect(onActivity).toHaveBeenLastCalledWith("m1", { working: 1, waiting: 1 });

    m.render(null);
    stop();
    expect(onActivity).toHaveBeenLastCalledWith("m1", null);
    vi.advanceTimersByTime(300);
    expect(manager.ws.dispose).toHaveBeenCalled();
  });
});
