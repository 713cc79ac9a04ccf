import { useEffect, useMemo } from "react";
import { folderName } from "../folderName";
import type { LinkTransport } from "../linkConnection";
import type { Device } from "../linkDevice";
import { hubTransport } from "../hubTransport";
import { MachineAvatar } from "../MachineAvatar";
import { SidebarToggles } from "../SidebarToggles";
import { useLinkSession } from "../useLinkManager";
import { connectionLabels } from "./connectionLabels";

export interface LinkWorkspaceProps {
  device: Device;
  transport?: LinkTransport;
  onOpenSidebar: () => void;
  onToggleSidebar: () => void;
  sidebarCollapsed: boolean;
  onDeviceChange: (device: Device) => void;
}

// The page of one Link machine in the main screen, made afresh per machine.
export function LinkWorkspace({
  device,
  transport,
  onOpenSidebar,
  onToggleSidebar,
  sidebarCollapsed,
  onDeviceChange,
}: LinkWorkspaceProps) {
  const factory = useMemo(() => () => transport ?? hubTransport(device.id), [transport, device.id]);
  const [state] = useLinkSession(device.id, factory, device);
  const record = state.device;
  const online = state.status === "online";

  useEffect(() => {
    if (record) onDeviceChange(record);
    // Only a change of what the list shows is worth a merge.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [record?.online, record?.name]);

  const folder = folderName(state.active?.cwd ?? state.agent?.cwd);
  const mark = online
    ? "bg-teal"
    : state.status === "connecting" || state.status === "reconnecting"
      ? "bg-accent animate-pulse"
      : "bg-faint";

  return (
    <section className="flex min-h-0 flex-1 flex-col">
      <header className="flex items-center gap-3 border-b border-white/5 px-4 py-3">
        <SidebarToggles onOpenSidebar={onOpenSidebar} onToggleSidebar={onToggleSidebar} sidebarCollapsed={sidebarCollapsed} />
        <MachineAvatar id={device.id} size={36} state={online ? (state.active?.running ? "working" : "idle") : "sleeping"} />
        <div className="min-w-0 flex-1">
          <h1 className="truncate text-[15px] font-semibold">{record?.name ?? device.name}</h1>
          <p className="flex items-center gap-1.5 text-[12px] text-muted">
            <span className={`size-1.5 rounded-full ${mark}`} aria-hidden />
            <span>
              {connectionLabels[state.status]}
              {folder && ` · ${folder}`}
            </span>
          </p>
        </div>
      </header>
    </section>
  );
}
