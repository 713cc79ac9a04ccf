import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { syncTrafficLights } from "../src/desktop/bridge/trafficLights";
import { installHost, type FakeHost } from "./fakeHost";

let host: FakeHost;
const sent = () => host.calls.filter((c) => c.cmd === "set_traffic_lights").map((c) => c.args!.visible);
const move = (x: number, y: number) => window.dispatchEvent(new MouseEvent("pointermove", { clientX: x, clientY: y }));
const onMac = (platform: string) => vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);

beforeEach(() => {
  host = installHost();
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe("window buttons on a macOS desktop", () => {
  beforeEach(() => onMac("MacIntel"));

  it("an open sidebar shows them once and its clean-up sends nothing", () => {
    const stop = syncTrafficLights(false);
    move(10, 10);
    stop();
    expect(sent()).toEqual([true]);
  });

  it("collapsed: hidden, shown near the corner, hidden 400 ms after leaving it, kept when the pointer comes back in time", () => {
    const stop = syncTrafficLights(true);
    expect(sent()).toEqual([false]);
    move(500, 300);
    expect(sent()).toEqual([false]);
    move(88, 44);
    move(40, 20);
    expect(sent()).toEqual([false, true]);
    move(89, 20);
    move(300, 300); // a hide is already pending: no second timer
    vi.advanceTimersByTime(399);
    move(20, 20); // back within the 400 ms
    vi.advanceTimersByTime(1000);
    expect(sent()).toEqual([false, true]);
    move(20, 45);
    vi.advanceTimersByTime(399);
    expect(sent()).toEqual([false, true]);
    vi.advanceTimersByTime(1);
    expect(sent()).toEqual([false, true, false]);
    move(400, 400);
    vi.advanceTimersByTime(1000);
    expect(sent()).toEqual([false, true, false]);
    stop();
    expect(sent()).toEqual([false, true, false, true]);
  });

  it("the clean-up cancels a pending hide and stops following the pointer", () => {
    const stop = syncTrafficLights(true);
    move(10, 10);
    move(300, 10);
    stop();
    vi.advanceTimersByTime(1000);
    move(10, 10);
    move(300, 10);
    vi.advanceTimersByTime(1000);
    expect(sent()).toEqual([false, true, true]);
  });
});

it.each([
  ["a Linux desktop", () => onMac("Linux x86_64")],
  ["a browser", () => delete window.__KALVO__],
])("on %s the buttons are never touched", (_name, arrange) => {
  arrange();
  const stop = syncTrafficLights(true);
  move(10, 10);
  move(300, 300);
  vi.advanceTimersByTime(1000);
  stop();
  syncTrafficLights(false)();
  expect(sent()).toEqual([]);
});
