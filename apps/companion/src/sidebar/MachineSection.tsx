import { ThinkingOrb } from "../identity/ThinkingOrb";
import { shownLabel } from "../lib/text";
import { Icon } from "../ui/Icon";
import { SidebarItem } from "./SidebarItem";
import type { MachineActivity } from "../lib/machineActivity";
import { machineOrb, machineStatus, type SidebarDevice } from "./machineStatus";

export interface MachineProps {
  devices: SidebarDevice[];
  machineActivity: Record<string, MachineActivity>;
  activeDeviceId: string | null;
  onSelectDevice: (id: string) => void;
}

// The Link machines of the side list, and the way to connect another.
export function MachineSection({ devices, machineActivity, activeDeviceId, onSelectDevice }: MachineProps) {
  return (
    <section aria-labelledby="sidebar-machines" className="mt-4">
      <h2 id="sidebar-machines" className="sidebar-heading">
        Máquinas <span className="font-normal text-faint">{devices.length}</span>
      </h2>
      <ul className="space-y-0.5">
        {devices.map((device) => {
          const activity = machineActivity[device.id];
          const orb = machineOrb(device, activity);
          const active = device.id === activeDeviceId;
          return (
            <SidebarItem key={device.id} active={active} onClick={() => onSelectDevice(device.id)}>
              <span className="flex size-8 shrink-0 items-center justify-center rounded-lg bg-white/[0.03]">
                {orb ? <ThinkingOrb state={orb} size={20} /> : <Icon name="laptop" className="size-4 text-muted" />}
              </span>
              <span className="min-w-0 flex-1 text-left">
                <span className="block truncate text-[13px] font-medium text-soft">{shownLabel(device.name)}</span>
                <span className={`block truncate text-[12px] ${device.online ? "text-muted" : "text-faint"}`}>
                  {machineStatus(device, activity)}
                </span>
              </span>
            </SidebarItem>
          );
        })}
        <SidebarItem active={activeDeviceId === "setup"} onClick={() => onSelectDevice("setup")}>
          <span className="flex size-8 shrink-0 items-center justify-center rounded-lg border border-dashed border-line-strong">
            <Icon name="plus" className="size-4 text-muted" />
          </span>
          <span className="text-[13px] text-muted">Ligar uma máquina</span>
        </SidebarItem>
      </ul>
    </section>
  );
}
