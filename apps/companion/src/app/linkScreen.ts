// How the main screen shows its Link machines, free of React.
import type { Device } from "../link/protocol/linkDevice";
import { LOCAL_DEVICE_ID } from "../link/protocol/localDevice";

// none, a Link machine's id, or the page for connecting one
export type MachineSelection = string | null;

export type LinkPage = { kind: "workspace"; device: Device } | { kind: "setup" } | { kind: "conversation" };

// A hub that lists a machine twice, or one without an id, still gives one row per machine.
export function uniqueDevices(list: readonly Device[]): Device[] {
  const seen = new Set<string>();
  return list.filter((d) => {
    const id: unknown = d?.id;
    if (typeof id !== "string" || id === "" || seen.has(id)) return false;
    seen.add(id);
    return true;
  });
}

// The engine's own id stands for this computer's entry.
export const resolvedSelection = (selection: MachineSelection, engineDeviceId: string | null | undefined): MachineSelection =>
  selection !== null && engineDeviceId && selection === engineDeviceId ? LOCAL_DEVICE_ID : selection;

export function chooseLinkPage(
  selection: MachineSelection,
  devices: readonly Device[],
  engineDeviceId: string | null | undefined,
): LinkPage {
  const id = resolvedSelection(selection, engineDeviceId);
  if (id === null) return { kind: "conversation" };
  const device = devices.find((d) => d.id === id);
  if (device && (id !== LOCAL_DEVICE_ID || device.online)) return { kind: "workspace", device };
  return id === "setup" || id === LOCAL_DEVICE_ID ? { kind: "setup" } : { kind: "conversation" };
}
