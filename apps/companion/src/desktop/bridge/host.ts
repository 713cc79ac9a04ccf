// The one way pages reach the desktop shell: the host object it injects. Outside the desktop
// there is none, so every wrapper of the bridge does nothing and every listener is a no-op.
import type { KalvoHost } from "./hostTypes";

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
