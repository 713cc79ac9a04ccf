// A Link machine's notice: the shell's toast in the desktop, a page toast in a browser.
import { notifyDesktop } from "../desktop/bridge/commands";
import { isDesktop } from "../desktop/bridge/host";
import { publishNotice } from "../lib/notices";
import { shownName } from "../lib/text";

let sent = 0;

export function machineNotice(fullTitle: string, fullBody: string): void {
  const title = shownName(fullTitle);
  const body = shownName(fullBody);
  try {
    if (isDesktop()) notifyDesktop(title, body, null, { kind: "info" });
    else publishNotice({ id: `machine-${Date.now()}-${++sent}`, title, body, kind: "info" });
  } catch {
    // a notice that cannot be shown is not worth breaking the watcher for
  }
}
