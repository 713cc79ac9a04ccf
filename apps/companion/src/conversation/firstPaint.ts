export const FIRST_WINDOW = 8;
export const WINDOW_STEP = 20;
// about as much text as one screen shows
const SCREENFUL = 2_000;

// How many of the last messages are drawn at once when a thread opens: enough
// text to fill the screen, at least one, at most the first window.
export function firstPaint(messages: { content: string }[]): number {
  const last = Math.min(FIRST_WINDOW, messages.length);
  let n = 0;
  for (let chars = 0; n < last && chars < SCREENFUL; n++) chars += messages[messages.length - 1 - n]!.content.length;
  return n;
}
