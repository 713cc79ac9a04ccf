// The main screen's Link machines: the hub's list (with this computer in front
// in the desktop), the activity its watchers report, and the page to show for
// the machine selection.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { isDesktop } from "../desktop/bridge/host";
import { FrameNotifier } from "../link/protocol/frameNotifier";
import type { Device, EngineHealth } from "../link/protocol/linkDevice";
import { engineHealthForList } from "../link/protocol/localDevice";
import { MachineList, shownDevices } from "../link/machineList";
import { hasDevices, newlyListed } from "../link/setupSteps";
import { watchedDevices, withActivity } from "../link/watchRules";
import type { MachineActivity } from "../lib/machineActivity";
import { chooseLinkPage, resolvedSelection, uniqueDevices, type MachineSelection } from "./linkScreen";

type Report = [id: string, activity: MachineActivity | null];

export function useLinkMachines(selection: MachineSelection, select: (id: string) => void) {
  const [list] = useState(() => new MachineList());
  useEffect(() => list.mount(), [list]);
  const hub = useSyncExternalStore(list.subscribe, list.getSnapshot);
  const desktop = isDesktop();

  // asked once per main screen, in the desktop only
  const [health, setHealth] = useState<EngineHealth | null>(null);
  useEffect(() => {
    if (!desktop) return;
    let live = true;
    void engineHealthForList().then((h) => live && setHealth(h));
    return () => {
      live = false;
    };
  }, [desktop]);

  const hubDevices = useMemo(() => uniqueDevices(hub ?? []), [hub]);
  const devices = useMemo(() => uniqueDevices(shownDevices(desktop, health, hubDevices)), [desktop, health, hubDevices]);
  const watched = useMemo(() => watchedDevices(devices), [devices]);
  const engineId = desktop ? health?.deviceId : null;
  const page = chooseLinkPage(selection, devices, engineId);

  useEffect(() => {
    list.setSetupShown(page.kind === "setup");
  }, [list, page.kind]);

  // A machine that shows up while the setup page is chosen is selected by
  // itself; the first list after mount is only the baseline.
  const known = useRef<Set<string> | null>(null);
  const chosen = useRef(selection);
  chosen.current = selection;
  const pick = useRef(select);
  pick.current = select;
  useEffect(() => {
    if (hub === null) return;
    const next = newlyListed(known.current, hubDevices, chosen.current);
    known.current = next.ids;
    if (next.select) pick.current(next.select);
  }, [hub, hubDevices]);

  // Reports of the same frame land in one update, so six streaming machines
  // cost the side list one render per frame at most.
  const [activity, setActivity] = useState<Record<string, MachineActivity>>({});
  const [reports] = useState(() => {
    const queue: Report[] = [];
    const notifier = new FrameNotifier(() => {
      const batch = queue.splice(0);
      setActivity((map) => batch.reduce((m, [id, report]) => withActivity(m, id, report), map));
    });
    return { queue, notifier };
  });
  const onActivity = useCallback(
    (id: string, report: MachineActivity | null) => {
      reports.queue.push([id, report]);
      reports.notifier.request();
    },
    [reports],
  );

  const onDeviceChange = useCallback((record: Device) => list.mergeRecord(record), [list]);

  return {
    devices,
    watched,
    activity,
    onActivity,
    page,
    selected: resolvedSelection(selection, engineId),
    hasDevices: hasDevices(hubDevices),
    onDeviceChange,
  };
}
