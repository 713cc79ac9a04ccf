import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach } from "vitest";

// A fresh root in the document for every test of the file, unmounted after it.
export function mountPerTest() {
  const mounted = { host: null as unknown as HTMLElement, render: (node: ReactNode): void => void node };
  let root: Root;
  beforeEach(() => {
    // tells React that updates are wrapped in act() here
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    mounted.host = document.createElement("div");
    document.body.append(mounted.host);
    root = createRoot(mounted.host);
    mounted.render = (node) => {
      act(() => root.render(node));
    };
  });
  afterEach(() => {
    act(() => root.unmount());
    mounted.host.remove();
  });
  return mounted;
}
