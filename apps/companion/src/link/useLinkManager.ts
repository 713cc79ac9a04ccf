// A component's hold on a machine's session manager while it is mounted.
import { useEffect, useState, useSyncExternalStore } from "react";
import type { Device } from "./protocol/linkDevice";
import { getLinkManager, retainLinkManager, type LinkRole, type TransportFactory } from "./protocol/linkManagers";
import type { LinkManagerState, LinkSessionManager } from "./protocol/sessionManager";

export function useLinkManager(
  id: string,
  factory: TransportFactory,
  device: Device | null,
  role: LinkRole,
): [LinkManagerState, LinkSessionManager] {
  // Taken once, at the first render: the pages are made afresh per machine.
  const [manager] = useState(() => getLinkManager(id, factory, device));
  useEffect(() => retainLinkManager(id, manager, role), [id, manager, role]);
  const state = useSyncExternalStore(manager.subscribe, manager.getSnapshot);
  return [state, manager];
}

export const useLinkSession = (id: string, factory: TransportFactory, device: Device | null) =>
  useLinkManager(id, factory, device, "viewers");

export const useLinkWatch = (id: string, factory: TransportFactory, device: Device | null): LinkManagerState =>
  useLinkManager(id, factory, device, "watchers")[0];
