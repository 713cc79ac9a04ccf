import { isRecord } from "./isRecord";
import { readJson, writeJson } from "./storage";

export type NotificationKind = "message" | "question" | "approval" | "machine";

export const notificationKinds: ReadonlyArray<{ id: NotificationKind; label: string; hint: string }> = [
  { id: "message", label: "Respostas", hint: "Quando um Zel te responde." },
  { id: "question", label: "Perguntas", hint: "Quando um Zel precisa de uma resposta tua." },
  { id: "approval", label: "Aprovações", hint: "Quando um Zel pede autorização para agir." },
  { id: "machine", label: "Máquinas", hint: "Quando o agente de uma máquina acaba ou espera por ti." },
];

export interface NotifyPrefs {
  enabled: boolean;
  // ms since the epoch until which nothing disturbs; null when off
  dndUntil: number | null;
}

export interface SoundPrefs {
  enabled: boolean;
  volume: number;
  kinds: Record<NotificationKind, boolean>;
}

const NOTIFY_KEY = "kalvo_notify_v1";
const SOUND_KEY = "kalvo_sounds_v1";

export function readNotifyPrefs(): NotifyPrefs {
  const raw = readJson<unknown>(NOTIFY_KEY, null);
  const prefs: NotifyPrefs = { enabled: true, dndUntil: null };
  if (!isRecord(raw)) return prefs;
  if (typeof raw.enabled === "boolean") prefs.enabled = raw.enabled;
  if (typeof raw.dndUntil === "number" && Number.isFinite(raw.dndUntil)) prefs.dndUntil = raw.dndUntil;
  return prefs;
}

export function writeNotifyPrefs(prefs: NotifyPrefs): void {
  writeJson(NOTIFY_KEY, prefs);
}

export const dndActive = (prefs: NotifyPrefs, now: number) => prefs.dndUntil !== null && prefs.dndUntil > now;

export function canNotify(now: number = Date.now()): boolean {
  const prefs = readNotifyPrefs();
  return prefs.enabled && !dndActive(prefs, now);
}

export function readSoundPrefs(): SoundPrefs {
  const raw = readJson<unknown>(SOUND_KEY, null);
  const prefs: SoundPrefs = {
    enabled: true,
    volume: 0.6,
    kinds: { message: true, question: true, approval: true, machine: true },
  };
  if (!isRecord(raw)) return prefs;
  if (typeof raw.enabled === "boolean") prefs.enabled = raw.enabled;
  if (typeof raw.volume === "number" && Number.isFinite(raw.volume)) prefs.volume = Math.min(1, Math.max(0, raw.volume));
  if (isRecord(raw.kinds))
    for (const { id } of notificationKinds) if (typeof raw.kinds[id] === "boolean") prefs.kinds[id] = raw.kinds[id] as boolean;
  return prefs;
}

export function writeSoundPrefs(prefs: SoundPrefs): void {
  writeJson(SOUND_KEY, prefs);
}
