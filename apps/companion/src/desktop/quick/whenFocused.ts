// Runs `run` once, as soon as the page has the focus: at once when it has it, else on the
// window's focus or after `limit` ms, whichever comes first. Returns a cancel.
export function whenFocused(run: () => void, limit: number): () => void {
  if (document.hasFocus()) {
    run();
    return () => {};
  }
  const go = () => {
    cancel();
    run();
  };
  const timer = setTimeout(go, limit);
  const cancel = () => {
    clearTimeout(timer);
    window.removeEventListener("focus", go);
  };
  window.addEventListener("focus", go);
  return cancel;
}
