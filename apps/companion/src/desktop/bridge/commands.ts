// The shell's commands as calls; all but `invokeDesktop` and `installUpdate` drop their failures.
import { desktopHost } from "./host";
import { FrameworkCommand, ShellCommand, type CommandName, type TrayActionId } from "./shellCommands";
import type { DesktopInfo, DesktopState, SystemInfo } from "./types";

export async function invokeQuiet<T = unknown>(cmd: CommandName, args?: Record<string, unknown>): Promise<T | undefined> {
  const host = desktopHost();
  if (!host) return undefined;
  try {
    return (await host.invoke(cmd, args)) as T;
  } catch {
    return undefined;
  }
}

const fire = (cmd: CommandName, args?: Record<string, unknown>): void => void invokeQuiet(cmd, args);

export const pushDesktopState = (state: DesktopState) => fire(ShellCommand.desktopState, { state });
export const notifyDesktop = (title: string, body: string, botId?: string | null, meta?: Record<string, unknown> | null) =>
  fire(ShellCommand.notify, { title, body, botId: botId ?? null, meta: meta ?? null });
export const getSystemInfo = () => invokeQuiet<SystemInfo>(ShellCommand.systemInfo);
export const trayAction = (id: TrayActionId) => fire(ShellCommand.trayAction, { id });
export const panelResize = (height: number) => fire(ShellCommand.panelResize, { height });
export const panelHide = (show: number | null) => fire(ShellCommand.panelHide, { show });
export const toastResize = (height: number) => fire(ShellCommand.toastResize, { height });
export const toastHide = () => fire(ShellCommand.toastHide);
export const toastDrawn = () => fire(ShellCommand.toastDrawn);
export const quickSay = (text: string) => fire(ShellCommand.quickSay, { text });
export const getDesktopInfo = () => invokeQuiet<DesktopInfo>(ShellCommand.desktopInfo);
export const quickHide = (show: number | null) => fire(ShellCommand.quickHide, { show });
export const quickResize = (height: number) => fire(ShellCommand.quickResize, { height });
export const quickDrawn = () => fire(ShellCommand.quickDrawn);
export const mainDrawn = () => fire(ShellCommand.mainDrawn);
export const openMain = (botId?: string | null) => fire(ShellCommand.openMain, { botId: botId ?? null });

export const OUTSIDE_DESKTOP = "fora da app de desktop";

// A command whose rejection the caller needs (the engine commands of the
// local Link transport); outside the desktop it fails with OUTSIDE_DESKTOP.
export function invokeDesktop<T = unknown>(cmd: CommandName, args?: Record<string, unknown>): Promise<T> {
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
    await host.invoke(ShellCommand.installUpdate);
    return null;
  } catch (error) {
    return typeof error === "string" ? error : error instanceof Error ? error.message : String(error);
  }
}

export function setTrafficLights(visible: boolean): void {
  const host = desktopHost();
  if (host) host.invoke(ShellCommand.setTrafficLights, { visible }).catch(() => undefined);
}

export function openExternal(url: string): void {
  const host = desktopHost();
  if (!host) return;
  host.invoke(FrameworkCommand.openerOpenUrl, { url }).catch(() => {
    window.open(url, "_blank", "noopener");
  });
}
