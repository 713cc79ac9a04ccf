// What a machine's watcher reports and when it alerts, free of React: the
// activity the side list shows, and at most one alert per look at the state.
import type { MachineActivity } from "../lib/machineActivity";
import { folderName } from "./folderName";
import type { LinkManagerState } from "./protocol/sessionManager";

export const WATCHED_MAX = 6;
const BODY_MAX = 120;

// The sessions working and waiting; none until the machine is online with its list.
export function machineActivity(state: LinkManagerState): MachineActivity | null {
  if (state.status !== "online" || !state.sessionsLoaded) return null;
  let working = 0;
  let waiting = 0;
  for (const s of state.sessions) {
    if (s.activity === "working") working += 1;
    else if (s.activity === "waiting") waiting += 1;
  }
  return { working, waiting: Math.max(waiting, state.requests.length > 0 ? 1 : 0) };
}

export const sameActivity = (a: MachineActivity | null | undefined, b: MachineActivity | null | undefined): boolean =>
  a === b || (!!a && !!b && a.working === b.working && a.waiting === b.waiting);

// The main screen's map after one report: null removes, an equal report keeps the map.
export function withActivity(
  map: Record<string, MachineActivity>,
  id: string,
  report: MachineActivity | null,
): Record<string, MachineActivity> {
  if (report === null) {
    if (!(id in map)) return map;
    const next = { ...map };
    delete next[id];
    return next;
  }
  return sameActivity(map[id], report) ? map : { ...map, [id]: report };
}

// The online machines that get a watcher, in list order.
export const watchedDevices = <D extends { online: boolean }>(devices: readonly D[]): D[] =>
  devices.filter((d) => d.online).slice(0, WATCHED_MAX);

interface Snapshot {
  working: ReadonlySet<string>;
  requests: number;
}

export interface WatchMemory {
  snapshot: Snapshot | null;
  // every session seen so far: labels stay after a session leaves the list
  labels: ReadonlyMap<string, string>;
}

export const newWatchMemory = (): WatchMemory => ({ snapshot: null, labels: new Map() });

export interface MachineAlert {
  sound: "approval" | "machine";
  notice: { title: string; body: string } | null;
}

const label = (s: { title: string | null; cwd: string }) => s.title?.trim() || folderName(s.cwd) || "sessão";

// One look at the state: the memory to keep and the alert to raise, if any.
// The first loaded state only sets the snapshot; more waiting requests go
// before finished sessions; a present user hears the request but gets no notice.
export function watchStep(
  memory: WatchMemory,
  state: LinkManagerState,
  machineName: string,
  present: boolean,
): { memory: WatchMemory; alert: MachineAlert | null } {
  if (!state.sessionsLoaded) return { memory, alert: null };
  let labels = memory.labels;
  for (const s of state.sessions) {
    const text = label(s);
    if (labels.get(s.id) === text) continue;
    if (labels === memory.labels) labels = new Map(labels);
    (labels as Map<string, string>).set(s.id, text);
  }
  const snapshot: Snapshot = {
    working: new Set(state.sessions.filter((s) => s.activity === "working").map((s) => s.id)),
    requests: state.requests.length,
  };
  const previous = memory.snapshot;
  const next = { snapshot, labels };
  if (!previous) return { memory: next, alert: null };

  if (snapshot.requests > previous.requests) {
    const last = state.requests.at(-1);
    const body = last?.title.trim() ? [...last.title].slice(0, BODY_MAX).join("") : "Um agente espera a tua decisão.";
    return {
      memory: next,
      alert: { sound: "approval", notice: present ? null : { title: `${machineName} precisa de ti`, body } },
    };
  }
  if (present) return { memory: next, alert: null };
  const waiting = new Set(state.sessions.filter((s) => s.activity === "waiting").map((s) => s.id));
  const finished = [...previous.working].filter((id) => !snapshot.working.has(id) && !waiting.has(id));
  if (finished.length === 0) return { memory: next, alert: null };
  const first = labels.get(finished[0]!) ?? "sessão";
  const body = finished.length > 1 ? `${first} e mais ${finished.length - 1}.` : first;
  return { memory: next, alert: { sound: "machine", notice: { title: `${machineName}: o agente terminou`, body } } };
}
