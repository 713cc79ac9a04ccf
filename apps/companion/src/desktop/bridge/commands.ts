// The shell's commands as calls; all but `invokeDesktop` and `installUpdate` drop their failures.
import { desktopHost } from "./host";
import type { DesktopInfo, DesktopState, SystemInfo } from "./types";

export async function invokeQuiet<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T | undefined> {
  const host = desktopHost();
  if (!host) return undefined;
  try {
    return (await host.invoke(cmd, args)) as T;
  } catch {
    return undefined;
  }
}

const fire = (cmd: string, args?: Record<string, unknown>): void => void invokeQuiet(cmd, args);

export const pushDesktopState = (state: DesktopState) => fire("desktop_state", { state });
export const notifyDesktop = (title: string, body: string, botId?: string | null, meta?: Record<string, unknown> | null) =>
  fire("notify", { title, body, botId: botId ?? null, meta: meta ?? null });
export const getSystemInfo = () => invokeQuiet<SystemInfo>("system_info");
export const trayAction = (id: string) => fire("tray_action", { id });
export const panelResize = (height: number) => fire("panel_resize", { height });
export const panelHide = () => fire("panel_hide");
export const toastResize = (height: number) => fire("toast_resize", { height });
export const toastHide = () => fire("toast_hide");
export const toastDrawn = () => fire("toast_drawn");
export const quickSay = (text: string) => fire("quick_say", { text });
export const getDesktopInfo = () => invokeQuiet<DesktopInfo>("desktop_info");
export const quickHide = () => fire("quick_hide");
export const quickResize = (height: number) => fire("quick_resize", { height });
export const quickDrawn = () => fire("quick_drawn");
export const mainDrawn = () => fire("main_drawn");
export const openMain = (botId?: string | null) => fire("open_main", { botId: botId ?? null });

export const OUTSIDE_DESKTOP = "fora da app de desktop";

// A command whose rejection the caller needs (the engine commands of the
// local Link transport); outside the desktop it fails with OUTSIDE_DESKTOP.
export function invokeDesktop<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  const host = desktopHost();
  if (!host) return Promise.reject(new Error(OUTSIDE_DESKTOP));
  try {
    return host.invoke(cmd, args) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

// The one wrapper whose failure reaches the caller: null on success, else the
// error text. It never rejects.
export async function installUpdate(): Promise<string | null> {
  const host = desktopHost();
  if (!host) return OUTSIDE_DESKTOP;
  try {
    await host.invoke("install_update");
    return null;
  } catch (error) {
    return typeof error === "string" ? error : error instanceof Error ? error.message : String(error);
  }
}

export function setTrafficLights(visible: boolean): void {
  const host = desktopHost();
  if (host) host.invoke("set_traffic_lights", { visible }).catch(() => undefined);
}

export function openExternal(url: string): void {
  const host = desktopHost();
  if (!host) return;
  host.invoke("opener|open_url", { url }).catch(() => {
    window.open(url, "_blank", "noopener");
  });
}
