import { useEffect, type RefObject } from "react";
import { tabbable, type FocusableElement } from "tabbable";

// A modal dialog holds the keyboard: it takes the focus when it opens, Tab and
// Shift+Tab go round inside it, and the focus goes back to what opened it when
// it closes. Dialogs stack as the escape layers do: the top-most is the last in
// document order, so one opened under another leaves the focus where it is.

const dialogs = new Set<HTMLElement>();

function topmost(): HTMLElement | null {
  let top: HTMLElement | null = null;
  for (const element of dialogs) {
    if (!element.isConnected) continue;
    if (!top || top.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING) top = element;
  }
  return top;
}

// The dialog itself (focusable with tabindex -1) when nothing in it is.
const firstIn = (dialog: HTMLElement): FocusableElement => tabbable(dialog)[0] ?? dialog;

function onKeyDown(e: KeyboardEvent) {
  if (e.key !== "Tab" || e.defaultPrevented) return;
  const top = topmost();
  if (!top) return;
  const inside = tabbable(top);
  const active = document.activeElement;
  const at = inside.indexOf(active as FocusableElement);
  const outside = !active || !top.contains(active) || active === top;
  const atEnd = e.shiftKey ? at === 0 : at === inside.length - 1;
  if (!outside && !atEnd) return;
  e.preventDefault();
  ((e.shiftKey ? inside.at(-1) : inside[0]) ?? top).focus();
}

// A click or a script that moves the focus out of the top-most dialog brings it back.
function onFocusIn(e: FocusEvent) {
  const top = topmost();
  if (top && e.target instanceof Node && !top.contains(e.target)) firstIn(top).focus();
}

export function useModalFocus(dialog: RefObject<HTMLElement | null>, open = true): void {
  useEffect(() => {
    const element = dialog.current;
    if (!open || !element) return;
    const opener = document.activeElement;
    if (dialogs.size === 0) {
      document.addEventListener("keydown", onKeyDown);
      document.addEventListener("focusin", onFocusIn);
    }
    dialogs.add(element);
    if (topmost() === element && !element.contains(opener)) firstIn(element).focus();
    return () => {
      dialogs.delete(element);
      if (dialogs.size === 0) {
        document.removeEventListener("keydown", onKeyDown);
        document.removeEventListener("focusin", onFocusIn);
      }
      // Only when the focus went with this dialog: one drawn over it keeps its own.
      const active = document.activeElement;
      if (active && active !== document.body && active.isConnected && !element.contains(active)) return;
      const top = topmost();
      if (opener instanceof HTMLElement && opener.isConnected && (!top || top.contains(opener))) opener.focus();
      else if (top) firstIn(top).focus();
    };
  }, [dialog, open]);
}
