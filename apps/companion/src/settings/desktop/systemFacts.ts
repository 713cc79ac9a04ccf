// How the desktop section writes the computer's facts.
import type { SystemInfo } from "../../desktop/bridge/types";

const DASH = "—";
const positive = (n: number | null | undefined): n is number => typeof n === "number" && Number.isFinite(n) && n > 0;

export function systemText({ os, osVersion, arch }: Pick<SystemInfo, "os" | "osVersion" | "arch">): string {
  const name = os === "macos" ? "macOS" : os;
  return `${name}${osVersion ? ` ${osVersion}` : ""} · ${arch}`;
}

export function processorText({ cpuModel, cpus }: Pick<SystemInfo, "cpuModel" | "cpus">): string {
  return `${cpuModel ?? DASH} · ${cpus} ${cpus === 1 ? "núcleo" : "núcleos"}`;
}

// Whole gibibytes without decimals, anything else with one.
export function memoryText(memTotalMb: number | null | undefined): string {
  if (!positive(memTotalMb)) return DASH;
  const gb = memTotalMb / 1024;
  return `${memTotalMb % 1024 === 0 ? String(gb) : gb.toFixed(1)} GB`;
}

export const appMemoryCaption = (appMemMb: number | null | undefined): string | null =>
  positive(appMemMb) ? `a app usa ~${appMemMb} MB` : null;

export const shortcutText = (shortcut: string | null | undefined): string => shortcut || DASH;
