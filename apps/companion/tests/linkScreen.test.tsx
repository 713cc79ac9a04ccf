// The main screen's Link side: which page the selection shows, the machine
// list as the side list gets it, and the setup page's own choice of machine.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { chooseLinkPage, uniqueDevices } from "../src/app/linkScreen";
import { useLinkMachines } from "../src/app/useLinkMachines";
import { linkApi } from "../src/link/protocol/linkApi";
import type { Device } from "../src/link/protocol/linkDevice";
import { SETUP_POLL_MS } from "../src/link/machineList";
import { installHost } from "./fakeHost";
import { mountPerTest } from "./mount";

vi.mock("../src/link/protocol/linkApi", () => ({ linkApi: { devices: vi.fn(), ticket: vi.fn() } }));

const dev = (id: string, online = true, name = id) => ({ id, name, online }) as Device;

describe("the page for the machine selection", () => {
  const list = [dev("este-computador", true), dev("mac"), dev("servidor", false)];
  const offlineHere = [dev("este-computador", false), dev("mac")];
  it.each([
    ["nothing chosen", null, list, null, "conversation"],
    ["a listed machine", "mac", list, null, "workspace:mac"],
    ["a listed machine that is offline", "servidor", list, null, "workspace:servidor"],
    ["a machine no longer listed", "gone", list, null, "conversation"],
    ["the setup page", "setup", list, null, "setup"],
    ["this computer online", "este-computador", list, null, "workspace:este-computador"],
    ["this computer offline", "este-computador", offlineHere, null, "setup"],
    ["the engine's own id", "uuid-1", list, "uuid-1", "workspace:este-computador"],
    ["the engine's own id while offline", "uuid-1", offlineHere, "uuid-1", "setup"],
    ["an id that is not the engine's", "uuid-2", list, "uuid-1", "conversation"],
    ["this computer in a browser (not listed)", "este-computador", [dev("mac")], null, "setup"],
  ] as const)("%s", (_, selection, devices, engineId, shown) => {
    const page = chooseLinkPage(selection, devices, engineId);
    expect(page.kind === "workspace" ? `workspace:${page.device.id}` : page.kind).toBe(shown);
  });

  it("keeps one entry per id and drops machines without one", () => {
    const list = [dev("a", true, "A"), dev("", true), dev("a", false, "A outra vez"), { name: "x" } as Device, dev("b")];
    expect(uniqueDevices(list).map((d) => [d.id, d.name])).toEqual([
      ["a", "A"],
      ["b", "b"],
    ]);
  });
});

type Link = ReturnType<typeof useLinkMachines>;

describe("useLinkMachines", () => {
  const m = mountPerTest();
  let hub: Device[] = [];
  let link: Link;
  const selected: string[] = [];
  function Probe({ selection }: { selection: string | null }) {
    link = useLinkMachines(selection, (id) => selected.push(id));
    return null;
  }
  const show = (selection: string | null) => m.render(<Probe selection={selection} />);
  const loads = () => vi.mocked(linkApi.devices).mock.calls.length;
  const settle = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));

  beforeEach(() => {
    vi.useFakeTimers();
    selected.length = 0;
    vi.mocked(linkApi.devices).mockReset();
    vi.mocked(linkApi.devices).mockImplementation(async () => hub);
  });
  afterEach(() => vi.useRealTimers());

  it("selects a machine that shows up while the setup page is chosen, the first list being the baseline", async () => {
    hub = [dev("velha")];
    show("setup");
    await settle();
    expect(link.page).toEqual({ kind: "setup" });
    expect(link.hasDevices).toBe(true);
    expect(selected).toEqual([]);

    hub = [dev("velha"), dev("nova")];
    await act(async () => void (await vi.advanceTimersByTimeAsync(SETUP_POLL_MS)));
    expect(loads()).toBe(2);
    expect(selected).toEqual(["nova"]);
  });

  it("does not select a new machine while another page shows, and stops polling there", async () => {
    hub = [];
    show("setup");
    await settle();
    expect(link.hasDevices).toBe(false);
    show(null);
    hub = [dev("nova")];
    await act(async () => void (await vi.advanceTimersByTimeAsync(SETUP_POLL_MS * 2)));
    expect(loads()).toBe(1);
    window.dispatchEvent(new Event("focus"));
    await settle();
    expect(loads()).toBe(2);
    expect(link.devices.map((d) => d.id)).toEqual(["nova"]);
    // now "nova" is known: choosing the setup page again selects nothing
    show("setup");
    await act(async () => void (await vi.advanceTimersByTimeAsync(SETUP_POLL_MS)));
    expect(selected).toEqual([]);
  });

  it("in the desktop puts this computer first, from the health asked once", async () => {
    const host = installHost();
    host.answers.set("engine_health", { ok: { available: true, version: "1.0", path: "kalvo", deviceId: "uuid-1" } });
    hub = [dev("uuid-1", false, "Mac"), dev("servidor"), dev("servidor")];
    show("uuid-1");
    await settle();
    expect(link.devices.map((d) => [d.id, d.name, d.online])).toEqual([
      ["este-computador", "Este computador · Mac", true],
      ["servidor", "servidor", true],
    ]);
    expect(link.selected).toBe("este-computador");
    expect(link.page.kind === "workspace" && link.page.device.id).toBe("este-computador");
    // the hub's own list counts for the setup page, not this computer's entry
    expect(link.hasDevices).toBe(true);
    window.dispatchEvent(new Event("focus"));
    await settle();
    expect(host.calls.filter((c) => c.cmd === "engine_health")).toHaveLength(1);
  });

  it("lands the reports of one frame in one update, removing on null", async () => {
    hub = [];
    show(null);
    await settle();
    const before = link.activity;
    act(() => {
      link.onActivity("a", { working: 1, waiting: 0 });
      link.onActivity("b", { working: 0, waiting: 1 });
      link.onActivity("a", null);
    });
    expect(link.activity).toBe(before);
    await settle();
    await act(async () => void (await vi.advanceTimersByTimeAsync(20)));
    expect(link.activity).toEqual({ b: { working: 0, waiting: 1 } });
  });
});
