// What a key press in a composer does: Enter sends, Shift+Enter (and any
// Enter while an input method composes) is a new line.
export type ComposerKey = Pick<KeyboardEvent, "key" | "shiftKey" | "isComposing"> & { keyCode?: number };

export function composerKeyAction(e: ComposerKey): "send" | null {
  if (e.key !== "Enter") return null;
  // Safari reports the composing Enter as keyCode 229 with isComposing false
  if (e.shiftKey || e.isComposing || e.keyCode === 229) return null;
  return "send";
}

// The text area's key handler: Enter sends, without the new line.
export const sendOnEnter =
  (send: () => void) =>
  (e: { nativeEvent: ComposerKey; preventDefault(): void }): void => {
    if (composerKeyAction(e.nativeEvent) !== "send") return;
    e.preventDefault();
    send();
  };
