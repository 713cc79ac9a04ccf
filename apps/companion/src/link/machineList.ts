// The main screen's list of Link machines: loaded at mount, on every window
// focus and every 4000 ms while the page for connecting a machine shows.
import type { Device, EngineHealth } from "./protocol/linkDevice";
import { mergeDeviceRecord } from "./protocol/linkDevice";
import { linkApi } from "./protocol/linkApi";
import { mergeLocalDevice } from "./protocol/localDevice";

export const SETUP_POLL_MS = 4000;

// In the desktop this computer comes first; a browser shows the hub's list.
export function shownDevices(desktop: boolean, health: EngineHealth | null, hub: Device[] | null): Device[] {
  return desktop ? mergeLocalDevice(health, hub) : (hub ?? []);
}

export class MachineList {
  private devices: Device[] | null = null;
  private readonly listeners = new Set<() => void>();
  private poll: ReturnType<typeof setInterval> | null = null;
  private asked = 0;
  private shown = 0;

  constructor(private readonly load: () => Promise<Device[]> = linkApi.devices) {}

  getSnapshot = (): Device[] | null => this.devices;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  // A failed call keeps the list; with none yet the list becomes empty. An
  // answer older than one already shown is dropped.
  async refresh(): Promise<void> {
    const ask = ++this.asked;
    let next: Device[];
    try {
      next = await this.load();
    } catch {
      if (this.devices !== null) return;
      next = [];
    }
    if (ask < this.shown) return;
    this.shown = ask;
    this.set(next);
  }

  // Loads now and on every focus of the window; returns the stop function.
  mount(target: Pick<Window, "addEventListener" | "removeEventListener"> = window): () => void {
    const onFocus = () => void this.refresh();
    target.addEventListener("focus", onFocus);
    void this.refresh();
    return () => {
      target.removeEventListener("focus", onFocus);
      this.setSetupShown(false);
    };
  }

  setSetupShown(shown: boolean): void {
    if (shown && this.poll === null) this.poll = setInterval(() => void this.refresh(), SETUP_POLL_MS);
    if (!shown && this.poll !== null) {
      clearInterval(this.poll);
      this.poll = null;
    }
  }

  // A session manager's record of its machine, merged into the listed entry.
  mergeRecord(record: Device): void {
    if (!this.devices) return;
    const next = mergeDeviceRecord(this.devices, record);
    if (next !== this.devices) this.set(next);
  }

  private set(devices: Device[]): void {
    this.devices = devices;
    this.listeners.forEach((listener) => listener());
  }
}
