// The invisible watcher of one online machine: keeps its connection open,
// reports its activity to the side list and alerts when an agent asks for
// the user or finishes.
import { useEffect, useMemo, useRef } from "react";
import { canNotify } from "../lib/notifyPrefs";
import { pageHasFocus } from "../lib/notices";
import { playSound } from "../lib/sounds";
import type { MachineActivity } from "../lib/machineActivity";
import type { Device } from "./protocol/linkDevice";
import { machineNotice } from "./machineNotice";
import { machineTransport } from "./protocol/machineTransport";
import { useLinkWatch } from "./useLinkManager";
import { machineActivity, newWatchMemory, sameActivity, watchStep } from "./watchRules";

interface Props {
  device: Device;
  viewing: boolean;
  onActivity: (id: string, activity: MachineActivity | null) => void;
}

export function LinkMachineWatcher({ device, viewing, onActivity }: Props) {
  const factory = useMemo(() => machineTransport(device.id), [device.id]);
  const state = useLinkWatch(device.id, factory, device);
  const reported = useRef<MachineActivity | null>(null);
  const memory = useRef(newWatchMemory());
  const report = useRef(onActivity);
  report.current = onActivity;

  // after every render: the activity when it changed, then at most one alert
  useEffect(() => {
    const activity = machineActivity(state);
    if (!sameActivity(activity, reported.current)) {
      reported.current = activity;
      report.current(device.id, activity);
    }
    const step = watchStep(memory.current, state, device.name, viewing && pageHasFocus());
    memory.current = step.memory;
    if (!step.alert) return;
    playSound(step.alert.sound);
    if (step.alert.notice && canNotify()) machineNotice(step.alert.notice.title, step.alert.notice.body);
  });

  useEffect(() => {
    const id = device.id;
    return () => report.current(id, null);
  }, [device.id]);

  return null;
}
