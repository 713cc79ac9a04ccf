const time = new Intl.DateTimeFormat("pt-PT", { hour: "2-digit", minute: "2-digit" });
const day = new Intl.DateTimeFormat("pt-PT", { day: "2-digit", month: "2-digit" });

// The hour of a message today, else its day and hour.
export function messageTime(seconds: number, now = Date.now()): string {
  if (!Number.isFinite(seconds) || seconds <= 0) return "";
  const date = new Date(seconds * 1000);
  const today = new Date(now).toDateString() === date.toDateString();
  return today ? time.format(date) : `${day.format(date)} ${time.format(date)}`;
}

// A step's input or output as text to show.
export function stepValue(value: unknown): string {
  if (value === undefined || value === null || value === "") return "";
  if (typeof value === "string") return value;
  try {
    return JSON.stringify(value, null, 2);
  } catch {
    return String(value);
  }
}
