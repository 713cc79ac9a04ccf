import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useDeferredWithin } from "../src/link/workspace/useDeferredWithin";

function Shown({ value }: { value: string }) {
  return <p>{useDeferredWithin(value, 100)}</p>;
}

// What a frame's own render draws, before any deferred render could run: a flood's next frame
// comes first, and starts that render again.
describe("useDeferredWithin", () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ["a value that came soon after the last one drawn waits for the deferred render", 50, "A"],
    ["a value that came once the drawing fell 100 ms behind is drawn in the frame's render", 150, "B"],
  ])("%s", async (_, later, drawn) => {
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
    let now = 1000;
    vi.spyOn(performance, "now").mockImplementation(() => now);
    const host = document.createElement("div");
    const root = createRoot(host);
    flushSync(() => root.render(<Shown value="A" />));
    await new Promise((done) => setTimeout(done, 20));
    now += later;
    flushSync(() => root.render(<Shown value="B" />));
    expect(host.textContent).toBe(drawn);
    await new Promise((done) => setTimeout(done, 20));
    expect(host.textContent).toBe("B");
    root.unmount();
  });
});
