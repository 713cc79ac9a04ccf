import { useEffect, useMemo } from "react";
import { shownLabel } from "../../lib/text";
import type { LinkTransport } from "../protocol/linkConnection";
import type { Device } from "../protocol/linkDevice";
import { hubTransport } from "../protocol/hubTransport";
import { useLinkSession } from "../useLinkManager";
import { warmTranscript } from "./warmTranscript";
import { WorkspaceView } from "./WorkspaceView";

export interface LinkWorkspaceProps {
  device: Device;
  transport?: LinkTransport;
  onOpenSidebar: () => void;
  onToggleSidebar: () => void;
  sidebarCollapsed: boolean;
  onDeviceChange: (device: Device) => void;
}

// The page of one Link machine in the main screen, made afresh per machine.
export function LinkWorkspace({ device, transport, onDeviceChange, ...sidebar }: LinkWorkspaceProps) {
  const factory = useMemo(() => () => transport ?? hubTransport(device.id), [transport, device.id]);
  const [state, manager] = useLinkSession(device.id, factory, device);
  const record = state.device;
  useEffect(warmTranscript, []);

  useEffect(() => {
    if (record) onDeviceChange(record);
    // Only a change of what the list shows is worth a merge.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [record?.online, record?.name]);

  return (
    <WorkspaceView
      machineId={device.id}
      name={shownLabel(record?.name ?? device.name)}
      state={state}
      actions={manager}
      {...sidebar}
    />
  );
}
