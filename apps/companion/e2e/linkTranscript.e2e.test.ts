import type { ViteDevServer } from "vite";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { useBrowser } from "./fixture";
import { HARNESS, startHarnessServer } from "./linkWorkspaceSetup";

interface Step {
  what: string;
  click?: string;
  resize?: [number, number];
}
type Call = "step" | "scrollBy" | "changes";

// The scenario of the test-only entry, played in Chromium as the desktop test plays it in the shell.
describe("a Link transcript follows its end", () => {
  const s = useBrowser({ desktop: false });
  let vite: ViteDevServer;
  beforeAll(async () => {
    vite = await startHarnessServer();
  });
  afterAll(async () => {
    await vite?.close();
  });

  it("after every change while the user has not scrolled, and not once the user scrolled up", { timeout: 90_000 }, async () => {
    const page = s.page;
    // the workspace page without a machine draws nothing: the test-only entry takes its place
    await page.goto(HARNESS);
    await page.addScriptTag({ type: "module", url: "/e2e/transcriptHarness.tsx" });
    await page.waitForFunction(() => "__transcript" in window);
    const scenario = await page.evaluate(
      () => (window as unknown as { __transcript: { scenario: Step[] } }).__transcript.scenario,
    );
    // a call of the page's harness, answering the log's distance from its end
    const call = (name: Call, arg = 0) =>
      page.evaluate(
        ([name, arg]) =>
          (window as unknown as { __transcript: Record<Call, (n: number) => Promise<number>> }).__transcript[name](arg),
        [name, arg] as const,
      );
    const card = page.getByRole("region", { name: /^O agente/ });
    const gaps: [string, number][] = [];
    for (const [i, { what, click, resize }] of scenario.entries()) {
      if (click) await card.getByRole("button", { name: click, exact: true }).click();
      if (resize) await page.setViewportSize({ width: resize[0], height: resize[1] });
      gaps.push([what, await call("step", i)]);
    }
    expect(gaps.filter(([, gap]) => gap > 80)).toEqual([]);

    await call("scrollBy", -600);
    expect(await call("changes")).toBeGreaterThan(600);
    expect(await call("scrollBy", 1e6)).toBeLessThanOrEqual(80);
    expect(await call("step", 1)).toBeLessThanOrEqual(80);
  });
});
