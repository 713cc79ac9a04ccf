import type { MachineActivity } from "../lib/machineActivity";

// What the side list needs of a Link machine.
export interface SidebarDevice {
  id: string;
  name: string;
  online: boolean;
}

export function machineStatus(device: SidebarDevice, activity: MachineActivity | undefined): string {
  if (!device.online) return "Desligada";
  if (activity && activity.waiting > 0) return "À espera de ti";
  if (activity && activity.working > 0) return activity.working > 1 ? `A trabalhar · ${activity.working} sessões` : "A trabalhar";
  return "Ligada";
}

// The indicator in place of the laptop: breathing while it waits, working otherwise.
export function machineOrb(device: SidebarDevice, activity: MachineActivity | undefined): "breathing" | "working" | null {
  if (!device.online || !activity) return null;
  if (activity.waiting > 0) return "breathing";
  return activity.working > 0 ? "working" : null;
}
