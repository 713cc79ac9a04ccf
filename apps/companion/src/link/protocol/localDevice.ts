// This computer as the first Link machine of the desktop's list.
import { getEngineHealth } from "./desktopTransport";
import type { Device, EngineHealth } from "./linkDevice";

export const LOCAL_DEVICE_ID = "este-computador";

// The health used when the shell's engine check itself was rejected.
export const UNKNOWN_HEALTH: EngineHealth = { available: false, version: null, path: "kalvo" };

// What the main screen asks once when it mounts in the desktop.
export const engineHealthForList = (): Promise<EngineHealth> => getEngineHealth().catch(() => UNKNOWN_HEALTH);

export function hubRecordOf(health: EngineHealth | null | undefined, devices: Device[] | null | undefined): Device | null {
  const id = health?.deviceId;
  if (!id) return null;
  return devices?.find((d) => d.id === id) ?? null;
}

export function localDeviceEntry(
  health: EngineHealth | null | undefined,
  hub: Device | null | undefined,
  now = Date.now(),
): Device {
  return {
    id: LOCAL_DEVICE_ID,
    name: hub?.name ? `Este computador · ${hub.name}` : "Este computador",
    platform: hub?.platform ?? null,
    version: health?.version ?? hub?.version ?? null,
    cwd: null,
    firstSeen: hub?.firstSeen ?? 0,
    lastSeen: now,
    online: Boolean(health?.available) || Boolean(hub?.online),
    clients: 1,
  };
}

export function mergeLocalDevice(
  health: EngineHealth | null | undefined,
  devices: Device[] | null | undefined,
  now = Date.now(),
): Device[] {
  const hub = hubRecordOf(health, devices);
  return [localDeviceEntry(health, hub, now), ...(devices ?? []).filter((d) => d !== hub)];
}
