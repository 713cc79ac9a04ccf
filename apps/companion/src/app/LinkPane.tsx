import { Suspense, useMemo } from "react";
import { desktopTransport } from "../link/protocol/desktopTransport";
import type { Device } from "../link/protocol/linkDevice";
import { LOCAL_DEVICE_ID } from "../link/protocol/localDevice";
import { ErrorBoundary } from "../ui/ErrorBoundary";
import { PaneLoading } from "../ui/PaneLoading";
import type { LinkPage } from "./linkScreen";
import { LinkSetup, LinkWorkspace } from "./pages";

interface Props {
  page: Exclude<LinkPage, { kind: "conversation" }>;
  hasDevices: boolean;
  onDeviceChange: (device: Device) => void;
  onOpenSidebar: () => void;
  onToggleSidebar: () => void;
  sidebarCollapsed: boolean;
}

// The main pane while a machine or the setup page is chosen; each machine gets
// a page of its own, and a failing page stays inside its pane.
export function LinkPane({ page, hasDevices, onDeviceChange, ...sidebar }: Props) {
  const id = page.kind === "workspace" ? page.device.id : null;
  // only used if this page is the one that makes the machine's manager
  const transport = useMemo(() => (id === LOCAL_DEVICE_ID ? desktopTransport() : undefined), [id]);
  return (
    <ErrorBoundary key={id ?? "setup"}>
      <Suspense fallback={<PaneLoading />}>
        {page.kind === "workspace" ? (
          <LinkWorkspace
            key={page.device.id}
            device={page.device}
            transport={transport}
            onDeviceChange={onDeviceChange}
            {...sidebar}
          />
        ) : (
          <LinkSetup hasDevices={hasDevices} {...sidebar} />
        )}
      </Suspense>
    </ErrorBoundary>
  );
}
