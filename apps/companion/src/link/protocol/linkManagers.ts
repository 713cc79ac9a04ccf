// One session manager per machine for the whole page, shared by the machine's
// workspace and its watcher, so that opening a watched machine shows its state
// at once. The last release disposes the manager 250 ms later; a new hold in
// that time keeps it, its connection and its open session.
import type { LinkTransport } from "./linkConnection";
import type { Device } from "./linkDevice";
import { LinkSessionManager } from "./sessionManager";

export type LinkRole = "viewers" | "watchers";
export type TransportFactory = () => LinkTransport;

interface Entry {
  ws: LinkSessionManager;
  viewers: number;
  watchers: number;
}

export const RELEASE_DELAY = 250;

export const linkManagers = new Map<string, Entry>();

export function getLinkManager(id: string, factory: TransportFactory, device: Device | null): LinkSessionManager {
  const entry = linkManagers.get(id);
  if (entry) return entry.ws;
  const ws = new LinkSessionManager(factory(), device);
  linkManagers.set(id, { ws, viewers: 0, watchers: 0 });
  return ws;
}

export function retainLinkManager(id: string, manager: LinkSessionManager, role: LinkRole): () => void {
  let entry = linkManagers.get(id);
  if (entry?.ws !== manager) {
    entry = { ws: manager, viewers: 0, watchers: 0 };
    linkManagers.set(id, entry);
  }
  entry[role] += 1;
  manager.start();
  let released = false;
  return () => {
    if (released) return;
    released = true;
    const held = linkManagers.get(id);
    if (held?.ws !== manager) return;
    held[role] -= 1;
    setTimeout(() => {
      // A manager registered under the id meanwhile is not ours to dispose.
      const now = linkManagers.get(id);
      if (now?.ws !== manager || now.viewers + now.watchers > 0) return;
      linkManagers.delete(id);
      manager.dispose();
    }, RELEASE_DELAY);
  };
}
