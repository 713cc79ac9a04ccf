// What makes a desktop window behave as an application, not a browser tab.
import { openExternal } from "./bridge/commands";
import { isDesktop } from "./bridge/host";

const EDITABLE = "input, textarea, select, [contenteditable=''], [contenteditable='true']";

export function isEditableTarget(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(EDITABLE) !== null;
}

type ShortcutKey = Pick<KeyboardEvent, "key" | "metaKey" | "ctrlKey" | "altKey" | "shiftKey" | "target">;

const PLAIN_BLOCKED = new Set("rpsuoldgjf");
const OPTION_BLOCKED = new Set("ijuc");
const SHIFT_BLOCKED = new Set("ijcrp");
const ZOOM_KEYS = new Set(["+", "=", "-", "_", "0"]);

// Browser shortcuts that make no sense in an application window: reload,
// print, save, find, zoom, developer tools, history navigation.
export function isBlockedShortcut(e: ShortcutKey): boolean {
  if (e.key === "F5" || e.key === "F12" || e.key === "F3") return true;
  if (!e.metaKey && !e.ctrlKey) return false;
  const letter = e.key.toLowerCase();
  if (!e.altKey && PLAIN_BLOCKED.has(letter)) return true;
  if (e.altKey && OPTION_BLOCKED.has(letter)) return true;
  if (e.shiftKey && SHIFT_BLOCKED.has(letter)) return true;
  if (ZOOM_KEYS.has(e.key)) return true;
  if (e.key === "[" || e.key === "]") return true;
  return (e.key === "ArrowLeft" || e.key === "ArrowRight") && e.metaKey && !isEditableTarget(e.target);
}

// The external-link rule: a link to another origin over http(s) or mailto
// opens in the system's browser or mail program, not inside the window.
export function externalLinkTarget(target: EventTarget | null, pageHref: string): string | null {
  const anchor = target instanceof Element ? target.closest("a[href]") : null;
  if (!anchor) return null;
  let url: URL;
  let page: URL;
  try {
    url = new URL(anchor.getAttribute("href") ?? "", pageHref);
    page = new URL(pageHref);
  } catch {
    return null;
  }
  if (url.origin === page.origin && url.protocol === page.protocol) return null;
  return ["http:", "https:", "mailto:"].includes(url.protocol) ? url.href : null;
}

export function hardenDesktop(): void {
  if (!isDesktop() || typeof document === "undefined") return;
  document.documentElement.classList.add("desktop");
  document.addEventListener("contextmenu", (e) => {
    if (!isEditableTarget(e.target)) e.preventDefault();
  });
  document.addEventListener(
    "keydown",
    (e) => {
      if (isBlockedShortcut(e)) e.preventDefault();
    },
    { capture: true },
  );
  for (const name of ["gesturestart", "gesturechange", "gestureend"]) document.addEventListener(name, (e) => e.preventDefault());
  document.addEventListener(
    "wheel",
    (e) => {
      if (e.ctrlKey) e.preventDefault();
    },
    { passive: false },
  );
  document.addEventListener("dragstart", (e) => {
    if (e.target instanceof Element && e.target.closest("img, a")) e.preventDefault();
  });
  for (const name of ["dragover", "drop"])
    document.addEventListener(name, (e) => {
      if (!e.defaultPrevented) e.preventDefault();
    });
  document.addEventListener(
    "click",
    (e) => {
      if (e.defaultPrevented) return;
      const url = externalLinkTarget(e.target, window.location.href);
      if (url === null) return;
      e.preventDefault();
      openExternal(url);
    },
    { capture: true },
  );
}
