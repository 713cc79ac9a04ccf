// WebKitGTK hands a key press that the page left alone back to its window once the page is done
// with it; a window hidden meanwhile drops it, and the view then gives its next press (the first
// key typed at the next show) to the window instead of the page. A small window hides on the
// shortcut, whose Alt the page never acts on: lone modifier presses, which have no default
// action in a page, are taken here, so none is handed back.
const MODIFIERS = new Set(["Alt", "AltGraph", "Control", "Meta", "Shift"]);

export function claimLoneModifiers(target: Window = window): () => void {
  const claim = (e: KeyboardEvent) => {
    if (MODIFIERS.has(e.key)) e.preventDefault();
  };
  target.addEventListener("keydown", claim);
  return () => target.removeEventListener("keydown", claim);
}
