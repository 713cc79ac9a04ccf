// The one module through which pages talk to the desktop shell. Outside the
// desktop every wrapper does nothing and every listener is a no-op.
import type { KalvoHost } from "./hostTypes";
import { ShellEvent, type ShellEventName } from "./shellEvents";

export interface TeamMember {
  id: string;
  name: string;
  state?: string;
  unread?: number;
  background?: number;
  color?: string;
  status?: string;
}

export interface PendingApproval {
  id: string;
  title: string;
  question?: boolean;
}

export interface DesktopState {
  unread?: number;
  attention?: number;
  team?: TeamMember[];
  approvals?: PendingApproval[];
}

export interface TrayActionEvent {
  action: string;
  id: string;
}

export interface ToastPayload {
  id: string;
  title: string;
  body: string;
  botId: string | null;
  [extra: string]: unknown;
}

export interface UpdateInfo {
  version: string;
  notes: string | null;
}

export interface DesktopInfo {
  autostart: boolean;
  panel: boolean;
  shortcut: string;
  toast: boolean;
  tray: boolean;
  updates: boolean;
  version: string;
}

export interface SystemInfo {
  os: string;
  osVersion: string | null;
  arch: string;
  cpus: number;
  cpuModel: string | null;
  memTotalMb: number | null;
  appMemMb: number | null;
}

// ---- host detection

export function desktopHost(): KalvoHost | null {
  if (typeof window === "undefined") return null;
  const host = window.__KALVO__;
  return host && typeof host.invoke === "function" && typeof host.listen === "function" ? host : null;
}

export function isDesktop(): boolean {
  return typeof window !== "undefined" && desktopHost() !== null;
}

export function isMacDesktop(): boolean {
  if (!isDesktop()) return false;
  const platform = navigator.platform || navigator.userAgent || "";
  return /mac/i.test(platform);
}

// ---- commands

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
export const quickSay = (text: string) => fire("quick_say", { text });
export const getDesktopInfo = () => invokeQuiet<DesktopInfo>("desktop_info");
export const quickHide = () => fire("quick_hide");
export const quickResize = (height: number) => fire("quick_resize", { height });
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

// ---- events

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
export const onTrayShow = (handler: () => void) => listenDesktop(ShellEvent.trayShow, () => handler());
export const onToast = (handler: (toast: ToastPayload) => void) => listenDesktop<ToastPayload>(ShellEvent.toast, handler);
export const onQuickSay = (handler: (text: string) => void) => listenDesktop<string>(ShellEvent.quickSay, handler);
export const onQuickShow = (handler: () => void) => listenDesktop(ShellEvent.quickShow, () => handler());

// ---- hardening of the desktop windows

const EDITABLE = "input, textarea, select, [contenteditable=''], [contenteditable='true']";

export function isEditableTarget(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(EDITABLE) !== null;
}

type ShortcutKey = Pick<KeyboardEvent, "key" | "metaKey" | "ctrlKey" | "altKey" | "shiftKey" | "target">;

const PLAIN_BLOCKED = new Set("rpsuoldgjf");
const OPTION_BLOCKED = new Set("ijuc");
const SHIFT_BLOCKED = new Set("ijcrp");
const ZOOM_KEYS = new Set(["+", "=", "-", "_", "0"]);

// Browser shortcuts that make no sense in an application window: reload,
// print, save, find, zoom, developer tools, history navigation.
export function isBlockedShortcut(e: ShortcutKey): boolean {
  if (e.key === "F5" || e.key === "F12" || e.key === "F3") return true;
  if (!e.metaKey && !e.ctrlKey) return false;
  const letter = e.key.toLowerCase();
  if (!e.altKey && PLAIN_BLOCKED.has(letter)) return true;
  if (e.altKey && OPTION_BLOCKED.has(letter)) return true;
  if (e.shiftKey && SHIFT_BLOCKED.has(letter)) return true;
  if (ZOOM_KEYS.has(e.key)) return true;
  if (e.key === "[" || e.key === "]") return true;
  return (e.key === "ArrowLeft" || e.key === "ArrowRight") && e.metaKey && !isEditableTarget(e.target);
}

// The external-link rule: a link to another origin over http(s) or mailto
// opens in the system's browser or mail program, not inside the window.
export function externalLinkTarget(target: EventTarget | null, pageHref: string): string | null {
  const anchor = target instanceof Element ? target.closest("a[href]") : null;
  if (!anchor) return null;
  let url: URL;
  let page: URL;
  try {
    url = new URL(anchor.getAttribute("href") ?? "", pageHref);
    page = new URL(pageHref);
  } catch {
    return null;
  }
  if (url.origin === page.origin && url.protocol === page.protocol) return null;
  return ["http:", "https:", "mailto:"].includes(url.protocol) ? url.href : null;
}

export function hardenDesktop(): void {
  if (!isDesktop() || typeof document === "undefined") return;
  document.documentElement.classList.add("desktop");
  document.addEventListener("contextmenu", (e) => {
    if (!isEditableTarget(e.target)) e.preventDefault();
  });
  document.addEventListener(
    "keydown",
    (e) => {
      if (isBlockedShortcut(e)) e.preventDefault();
    },
    { capture: true },
  );
  for (const name of ["gesturestart", "gesturechange", "gestureend"]) document.addEventListener(name, (e) => e.preventDefault());
  document.addEventListener(
    "wheel",
    (e) => {
      if (e.ctrlKey) e.preventDefault();
    },
    { passive: false },
  );
  document.addEventListener("dragstart", (e) => {
    if (e.target instanceof Element && e.target.closest("img, a")) e.preventDefault();
  });
  for (const name of ["dragover", "drop"])
    document.addEventListener(name, (e) => {
      if (!e.defaultPrevented) e.preventDefault();
    });
  document.addEventListener(
    "click",
    (e) => {
      if (e.defaultPrevented) return;
      const url = externalLinkTarget(e.target, window.location.href);
      if (url === null) return;
      e.preventDefault();
      openExternal(url);
    },
    { capture: true },
  );
}

// ---- page selection at start

export type DesktopPage = "quick" | "tray" | "toast";
const SMALL_PAGES: readonly DesktopPage[] = ["quick", "tray", "toast"];

// Presence of the parameter counts, whatever its value.
export function pageClasses(search: string): DesktopPage[] {
  const params = new URLSearchParams(search);
  return (["tray", "toast", "quick"] as const).filter((name) => params.has(name));
}

export function selectPage(search: string): DesktopPage | "app" {
  const present = pageClasses(search);
  return SMALL_PAGES.find((page) => present.includes(page)) ?? "app";
}
