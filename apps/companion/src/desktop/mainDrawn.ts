import { whenDrawn } from "../lib/frame";
import { mainDrawn } from "./bridge/commands";
import { onWindowVisible } from "./bridge/events";

// The screen a tray action asked for, which the shell sends just before it shows the window;
// past its time it is given up, so that a later show never waits for it.
const SCREEN_WAIT_MS = 1000;
let expected: { screen: string; until: number } | null = null;

const screenDrawn = () => {
  if (expected && performance.now() < expected.until && !document.querySelector(`[data-screen="${expected.screen}"]`))
    return false;
  expected = null;
  return true;
};

// The main page is about to render `screen` (a `data-screen` value) for a show.
export function expectScreen(screen: string): void {
  expected = { screen, until: performance.now() + SCREEN_WAIT_MS };
}

// The shell shows a hidden main window see-through until its page has drawn a frame once
// shown, of the screen asked for when a tray action came with the show: a view that has not
// drawn since it was shown would put up a blank window, or the screen it showed before.
export function reportDrawnWhenShown(): () => void {
  let cancel = () => {};
  const stop = onWindowVisible((shown) => {
    cancel();
    cancel = shown ? whenDrawn(mainDrawn, screenDrawn) : () => {};
  });
  return () => {
    cancel();
    stop();
  };
}
