// Short Portuguese texts for times and counts in the tray panel. Times are
// Unix seconds; `now` is passed in so the rules stay testable.

export const nowSeconds = (): number => Math.floor(Date.now() / 1000);

const since = (time: number, now: number) => Math.max(0, now - time);

export function formatAgo(time: number, now = nowSeconds()): string {
  const s = since(time, now);
  if (s < 60) return "agora";
  if (s < 3600) return `há ${Math.round(s / 60)} min`;
  if (s < 86400) return `há ${Math.round(s / 3600)} h`;
  return `há ${Math.round(s / 86400)} d`;
}

export function formatElapsed(start: number, now = nowSeconds()): string {
  const s = since(start, now);
  if (s < 60) return `${Math.floor(s)} s`;
  if (s < 3600) return `${Math.floor(s / 60)} min`;
  const minutes = Math.floor((s % 3600) / 60);
  return `${Math.floor(s / 3600)} h ${String(minutes).padStart(2, "0")}`;
}

// A due time at or before now reads as late.
export const isOverdue = (due: number, now = nowSeconds()): boolean => due - now <= 0;

export function formatDue(due: number, now = nowSeconds()): string {
  const d = due - now;
  if (d <= 0) return `atrasada ${formatAgo(due, now)}`;
  if (d < 3600) return `em ${Math.max(1, Math.round(d / 60))} min`;
  if (d < 86400) return `em ${Math.round(d / 3600)} h`;
  return `em ${Math.round(d / 86400)} d`;
}

const comma = (value: number, decimals: number) => value.toFixed(decimals).replace(".", ",");

export function formatTokenCount(n: number): string {
  if (n >= 1_000_000) return `${comma(n / 1_000_000, 1)} M`;
  if (n >= 1000) return `${comma(n / 1000, n < 10_000 ? 1 : 0)} mil`;
  return String(Math.round(n));
}
