// What the pages and the shell hand each other through the bridge.
import type { TrayActionKind } from "./shellCommands";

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
  action: TrayActionKind;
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
