import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { bootstrap } from "../src/app/bootstrap";

describe("bootstrap", () => {
  it('an address with both "quick" and "tray" shows the quick page with both classes, and no service worker in the desktop', async () => {
    window.history.replaceState(null, "", "/index.html?quick=1&tray=1");
    window.__KALVO__ = { invoke: vi.fn(async () => null), listen: vi.fn(async () => () => undefined) };
    const register = vi.fn(async () => undefined);
    Object.defineProperty(navigator, "serviceWorker", { value: { register }, configurable: true });
    const root = document.createElement("div");
    document.body.append(root);
    let reactRoot: ReturnType<typeof bootstrap> | undefined;
    try {
      await act(async () => {
        reactRoot = bootstrap(root);
      });
      // The page is a lazy chunk: its first import compiles the quick page's modules,
      // which takes seconds on a busy two-core machine.
      await vi.waitFor(() => expect(root.textContent).toContain("Entra na app para falares com a tua equipa."), {
        timeout: 15_000,
      });
      const classes = document.documentElement.classList;
      expect(classes.contains("quick")).toBe(true);
      expect(classes.contains("tray")).toBe(true);
      expect(classes.contains("toast")).toBe(false);
      expect(classes.contains("desktop")).toBe(true);
      window.dispatchEvent(new Event("load"));
      expect(register).not.toHaveBeenCalled();
    } finally {
      // React must finish before the page goes away, or its scheduler runs without a window
      act(() => reactRoot?.unmount());
    }
  });
});
