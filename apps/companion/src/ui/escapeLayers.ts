import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";

// Escape closes the top-most open layer (a dialog, a list over it) and only
// that one. The top-most is the last in document order: one drawn over
// another comes after it, or inside it.

interface Layer {
  element: RefObject<HTMLElement | null>;
  close: () => void;
}

const layers = new Set<Layer>();
// Whether the last Escape press was taken by a layer: its release belongs to that layer too.
let pressTaken = false;

function topmost(): Layer | null {
  let top: { layer: Layer; element: HTMLElement } | null = null;
  for (const layer of layers) {
    const element = layer.element.current;
    if (!element?.isConnected) continue;
    if (!top || top.element.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING) top = { layer, element };
  }
  return top?.layer ?? null;
}

// Taken here, so the window's own Escape handlers (stopping a turn, hiding
// the quick window) do not act on the same press.
function onKey(e: KeyboardEvent) {
  if (e.key !== "Escape") return;
  pressTaken = false;
  if (e.defaultPrevented) return;
  const top = topmost();
  if (!top) return;
  e.preventDefault();
  e.stopPropagation();
  pressTaken = true;
  // A window that loses the focus before the release never sees it come up.
  window.addEventListener("blur", () => (pressTaken = false), { once: true });
  top.close();
}

// For a window that acts on Escape's release (the small windows hide then): true once for the
// release of a press that closed a layer.
export function escapeReleaseTaken(): boolean {
  const taken = pressTaken;
  pressTaken = false;
  return taken;
}

export function useEscapeLayer(element: RefObject<HTMLElement | null>, onEscape: () => void, open = true): void {
  const close = useRef(onEscape);
  useLayoutEffect(() => {
    close.current = onEscape;
  });
  useEffect(() => {
    if (!open) return;
    const layer = { element, close: () => close.current() };
    // Kept once added: every later press then says whether a layer took it.
    document.addEventListener("keydown", onKey);
    layers.add(layer);
    return () => {
      layers.delete(layer);
    };
  }, [element, open]);
}
