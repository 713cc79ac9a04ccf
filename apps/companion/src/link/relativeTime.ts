// How long ago a session last changed, in the session list's words.
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

const twoDigits = (n: number) => String(n).padStart(2, "0");

export function relativeTime(ms: number | null | undefined, now: number = Date.now()): string | null {
  if (!ms) return null;
  const ago = now - ms;
  if (ago < MINUTE) return "agora";
  if (ago < HOUR) return `há ${Math.floor(ago / MINUTE)} min`;
  if (ago < DAY) return `há ${Math.floor(ago / HOUR)} h`;
  if (ago < 2 * DAY) return "ontem";
  const date = new Date(ms);
  return `${twoDigits(date.getDate())}/${twoDigits(date.getMonth() + 1)}`;
}
