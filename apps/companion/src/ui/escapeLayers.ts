import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";

// Escape closes the top-most open layer (a dialog, a list over it) and only
// that one. The top-most is the last in document order: one drawn over
// another comes after it, or inside it.

interface Layer {
  element: RefObject<HTMLElement | null>;
  close: () => void;
}

const layers = new Set<Layer>();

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
  if (e.key !== "Escape" || e.defaultPrevented) return;
  const top = topmost();
  if (!top) return;
  e.preventDefault();
  e.stopPropagation();
  top.close();
}

export function useEscapeLayer(element: RefObject<HTMLElement | null>, onEscape: () => void, open = true): void {
  const close = useRef(onEscape);
  useLayoutEffect(() => {
    close.current = onEscape;
  });
  useEffect(() => {
    if (!open) return;
    const layer = { element, close: () => close.current() };
    if (layers.size === 0) document.addEventListener("keydown", onKey);
    layers.add(layer);
    return () => {
      layers.delete(layer);
      if (layers.size === 0) document.removeEventListener("keydown", onKey);
    };
  }, [element, open]);
}
