// The records of Link machines: the hub's `Device` and the shell's engine health.

export interface Device {
  id: string;
  name: string;
  platform: string | null;
  version: string | null;
  cwd: string | null;
  firstSeen: number;
  lastSeen: number;
  online: boolean;
  clients: number;
}

export interface EngineHealth {
  available: boolean;
  version: string | null;
  path: string;
  error?: string;
  deviceId?: string | null;
}

// A hub record may come partial; its fields go over the record we had.
export function mergeDevice(base: Device | null, record: Partial<Device> | Record<string, unknown>): Device {
  return { ...(base ?? {}), ...record } as Device;
}

// The main screen's list after a manager reported its machine's record: only
// the entry with the same id changes, and only when it is listed.
export function mergeDeviceRecord(list: Device[], record: Device): Device[] {
  const at = list.findIndex((d) => d.id === record.id);
  if (at < 0) return list;
  const next = list.slice();
  next[at] = mergeDevice(list[at]!, record);
  return next;
}
