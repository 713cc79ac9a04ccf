// A Link transcript in the real shell follows its end through what a session goes through: the
// workspace is bundled from its test-only entry into the main window and fed snapshots, and the
// log's distance from its end is read after each step of the entry's scenario.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { bundleEntry } from "./bundle.mjs";
import { windowOfWidth } from "./desktop.mjs";
import { pageOf } from "./page.mjs";
import { shellSuite } from "./shellSuite.mjs";

const CARD = 'section[aria-label^="O agente"]';

describe("a Link transcript in the shell", () => {
  let desktop;
  let app;
  let page;
  const harness = (call, args = []) =>
    app.session.executeAsync(`const done = arguments[arguments.length - 1]; window.__transcript.${call}.then(done);`, args);

  shellSuite({ desktop: { name: "link-transcript" } }, async (shell) => {
    ({ desktop, app } = shell);
    await app.in("main");
    await app.session.execute(await bundleEntry("e2e/transcriptHarness.tsx"));
    page = pageOf(app.session);
  });

  test("the end stays in view after every change while the user has not scrolled", async () => {
    const main = await windowOfWidth(desktop, 1440);
    const scenario = await app.session.execute("return window.__transcript.scenario");
    const gaps = [];
    for (const [i, { what, click, resize }] of scenario.entries()) {
      if (click) await page.click("button", click, { within: CARD });
      // the window's size in the main window's proportions
      if (resize) await desktop.x("xdotool", ["windowsize", main, Math.round(resize[0] * 1.2), Math.round(resize[1] * 1.125)]);
      gaps.push([what, await harness(`step(${i})`)]);
    }
    assert.deepEqual(
      gaps.filter(([, gap]) => gap > 80),
      [],
      JSON.stringify(gaps),
    );
  });

  test("once the user scrolled up, changes leave the view where it is", async () => {
    await harness("scrollBy(-600)");
    const gap = await harness("changes()");
    assert.ok(gap > 600, `the log stays ${gap} px above its end`);
    assert.ok((await harness("scrollBy(1e6)")) <= 80);
    assert.ok((await harness("step(1)")) <= 80, "a turn once back at the end");
  });
});
