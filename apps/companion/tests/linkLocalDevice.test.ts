import { describe, expect, it } from "vitest";
import type { Device, EngineHealth } from "../src/link/protocol/linkDevice";
import { localDeviceEntry, mergeLocalDevice } from "../src/link/protocol/localDevice";
import { shownDevices } from "../src/link/machineList";

const NOW = 1_700_000_000_000;
const device = (id: string, name: string, fields: Partial<Device> = {}): Device => ({
  id,
  name,
  platform: "linux",
  version: "0.4.1",
  cwd: "/srv",
  firstSeen: 100,
  lastSeen: 200,
  online: true,
  clients: 0,
  ...fields,
});
const mac = device("dev-mac-1234", "Mac", { platform: "darwin", online: false });
const server = device("srv-5678-abcd", "Servidor");
const health = (fields: Partial<EngineHealth>): EngineHealth => ({
  available: true,
  version: "0.4.2-standin",
  path: "/k",
  ...fields,
});

describe("the local machine entry", () => {
  it.each([
    [
      "health names the first hub device: it becomes this computer",
      health({ deviceId: mac.id }),
      [mac, server],
      [
        {
          id: "este-computador",
          name: "Este computador · Mac",
          platform: "darwin",
          version: "0.4.2-standin",
          firstSeen: 100,
          online: true,
        },
        { id: server.id },
      ],
    ],
    [
      "health without deviceId: the hub's record stays a separate entry",
      health({ deviceId: null }),
      [mac, server],
      [{ name: "Este computador", platform: null, firstSeen: 0, online: true }, { id: mac.id }, { id: server.id }],
    ],
    [
      "engine unavailable, hub record online: online",
      health({ available: false, version: null, deviceId: server.id }),
      [mac, server],
      [{ name: "Este computador · Servidor", version: "0.4.1", online: true }, { id: mac.id }],
    ],
    [
      "health not yet answered: this computer first, offline, no version",
      null,
      [mac],
      [{ name: "Este computador", version: null, online: false, clients: 1, cwd: null, lastSeen: NOW }, { id: mac.id }],
    ],
    ["no hub list yet", health({}), null, [{ name: "Este computador", online: true }]],
    ["a rejected health check", { available: false, version: null, path: "kalvo" }, [], [{ online: false }]],
  ])("%s", (_, h, list, expected) => {
    const merged = mergeLocalDevice(h, list, NOW);
    expect(merged).toHaveLength(expected.length);
    merged.forEach((entry, i) => expect(entry).toMatchObject(expected[i]!));
  });

  it("the entry alone, with an unnamed hub record", () => {
    expect(localDeviceEntry(health({}), { ...mac, name: "" }, NOW)).toEqual({
      id: "este-computador",
      name: "Este computador",
      platform: "darwin",
      version: "0.4.2-standin",
      cwd: null,
      firstSeen: 100,
      lastSeen: NOW,
      online: true,
      clients: 1,
    });
  });

  it("a browser shows the hub list itself", () => {
    expect(shownDevices(false, health({}), [mac])).toEqual([mac]);
    expect(shownDevices(false, null, null)).toEqual([]);
    expect(shownDevices(true, null, [mac])[0]!.id).toBe("este-computador");
  });
});
