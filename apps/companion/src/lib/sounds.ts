import {
  dndActive,
  readNotifyPrefs,
  readSoundPrefs,
  type NotificationKind,
  type NotifyPrefs,
  type SoundPrefs,
} from "./notifyPrefs";

// A kind sounds at most once per KIND_GAP_MS, and all kinds together at most
// BURST_MAX times per BURST_WINDOW_MS, so a flood of events is not a flood of tones.
export const KIND_GAP_MS = 2000;
export const BURST_WINDOW_MS = 10_000;
export const BURST_MAX = 3;

export interface Played {
  kind: NotificationKind;
  at: number;
}

export function soundAllowed(
  sound: SoundPrefs,
  notify: NotifyPrefs,
  kind: NotificationKind,
  now: number,
  played: readonly Played[],
): boolean {
  if (!sound.enabled || !sound.kinds[kind] || sound.volume <= 0 || dndActive(notify, now)) return false;
  if (played.some((p) => p.kind === kind && now - p.at < KIND_GAP_MS)) return false;
  return played.filter((p) => now - p.at < BURST_WINDOW_MS).length < BURST_MAX;
}

// Each kind's tone: notes in Hz with their length in seconds.
const tones: Record<NotificationKind, ReadonlyArray<readonly [number, number]>> = {
  message: [
    [660, 0.09],
    [880, 0.14],
  ],
  question: [
    [740, 0.1],
    [988, 0.1],
    [740, 0.12],
  ],
  approval: [
    [523, 0.1],
    [784, 0.18],
  ],
  machine: [
    [587, 0.08],
    [587, 0.12],
  ],
};

let context: AudioContext | null = null;
let played: Played[] = [];

function audio(): AudioContext | null {
  try {
    context ??= new AudioContext();
    return context;
  } catch {
    return null;
  }
}

function playTone(ctx: AudioContext, notes: ReadonlyArray<readonly [number, number]>, volume: number): void {
  let at = ctx.currentTime + 0.01;
  for (const [freq, length] of notes) {
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    osc.type = "sine";
    osc.frequency.value = freq;
    gain.gain.setValueAtTime(0, at);
    gain.gain.linearRampToValueAtTime(0.18 * volume, at + 0.015);
    gain.gain.exponentialRampToValueAtTime(0.0001, at + length);
    osc.connect(gain).connect(ctx.destination);
    osc.start(at);
    osc.stop(at + length + 0.02);
    at += length * 0.9;
  }
}

export function playSound(kind: NotificationKind, now: number = Date.now()): boolean {
  const sound = readSoundPrefs();
  if (!soundAllowed(sound, readNotifyPrefs(), kind, now, played)) return false;
  played = [...played.filter((p) => now - p.at < BURST_WINDOW_MS), { kind, at: now }];
  const ctx = audio();
  if (!ctx) return false;
  try {
    if (ctx.state === "suspended") void ctx.resume().catch(() => undefined);
    playTone(ctx, tones[kind], sound.volume);
    return true;
  } catch {
    return false;
  }
}
