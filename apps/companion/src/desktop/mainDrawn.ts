import { whenDrawn } from "../lib/frame";
import { mainDrawn } from "./bridge/commands";
import { onWindowVisible } from "./bridge/events";

// The shell shows a hidden main window see-through until its page has drawn a frame once
// shown: a view that has not drawn since it was shown would put up a blank window.
export function reportDrawnWhenShown(): () => void {
  let cancel = () => {};
  const stop = onWindowVisible((shown) => {
    cancel();
    cancel = shown ? whenDrawn(mainDrawn) : () => {};
  });
  return () => {
    cancel();
    stop();
  };
}
