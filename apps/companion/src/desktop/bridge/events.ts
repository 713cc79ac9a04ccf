// The shell's events as listeners.
import { OUTSIDE_DESKTOP } from "./commands";
import { desktopHost } from "./host";
import { ShellEvent, type ShellEventName } from "./shellEvents";
import type { ToastPayload, TrayActionEvent, UpdateInfo } from "./types";

// Returns at once a stop function that also works before the host has
// confirmed the subscription: the subscription is then removed on arrival.
export function listenDesktop<T = unknown>(event: ShellEventName, handler: (payload: T) => void): () => void {
  const host = desktopHost();
  if (!host) return () => undefined;
  let stop: (() => void) | null = null;
  let cancelled = false;
  host
    .listen(event, (e) => handler(e.payload as T))
    .then((unlisten) => {
      if (cancelled) unlisten();
      else stop = unlisten;
    })
    .catch(() => undefined);
  return () => {
    cancelled = true;
    const known = stop;
    stop = null;
    known?.();
  };
}

// A listener whose promise resolves with its stop function once the shell has
// recorded the subscription, for callers that must not miss an event sent
// right after they act; it rejects when the subscription fails.
export async function listenDesktopConfirmed<T = unknown>(
  event: ShellEventName,
  handler: (payload: T) => void,
): Promise<() => void> {
  const host = desktopHost();
  if (!host) throw new Error(OUTSIDE_DESKTOP);
  return host.listen(event, (e) => handler(e.payload as T));
}

export const onWindowVisible = (handler: (visible: boolean) => void) => listenDesktop<boolean>(ShellEvent.windowVisible, handler);
export const onTrayAction = (handler: (event: TrayActionEvent) => void) =>
  listenDesktop<TrayActionEvent>(ShellEvent.trayAction, handler);
export const onUpdate = (handler: (info: UpdateInfo) => void) => listenDesktop<UpdateInfo>(ShellEvent.update, handler);
// A small window's show, with its number (null from a shell that sends none): the page's hide
// names the show it answers, so that the shell can tell a hide asked before a later show.
const showNumber = (payload: unknown) => (typeof payload === "number" ? payload : null);
export const onTrayShow = (handler: (show: number | null) => void) =>
  listenDesktop(ShellEvent.trayShow, (payload) => handler(showNumber(payload)));
// The shell hides the tray panel (lost focus, the icon, a tray action): the page resets itself
// and hides it once that is drawn.
export const onTrayLeave = (handler: () => void) => listenDesktop(ShellEvent.trayLeave, () => handler());
export const onToast = (handler: (toast: ToastPayload) => void) => listenDesktop<ToastPayload>(ShellEvent.toast, handler);
export const onQuickSay = (handler: (text: string) => void) => listenDesktop<string>(ShellEvent.quickSay, handler);
export const onQuickShow = (handler: (show: number | null) => void) =>
  listenDesktop(ShellEvent.quickShow, (payload) => handler(showNumber(payload)));
// The shell hides the quick window (lost focus, the shortcut, the main window): the page empties
// itself and hides it once that is drawn.
export const onQuickLeave = (handler: () => void) => listenDesktop(ShellEvent.quickLeave, () => handler());
