// The main window and the tray: a hidden start stays in the tray, and the main window closed
// to the tray and brought back, round after round, under openbox with its stock key bindings,
// gains the focus on each return, so a toast's agent opens every time.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { geometry, startDesktop, waitFor, windowOfWidth } from "./desktop.mjs";
import { embeddedIcon } from "./tray.mjs";
import { shellSuite } from "./shellSuite.mjs";

test("a hidden start with a tray shows only the icon: the main window exists but stays hidden", async () => {
  const desktop = await startDesktop({ name: "hidden-start", tray: "trayer" });
  try {
    const app = desktop.launch(["--hidden"]);
    await embeddedIcon(desktop);
    // The quick window comes after the main window's step, so set-up has passed it.
    await waitFor("the quick window", () => windowOfWidth(desktop, 680));
    const main = await waitFor("the main window", () => windowOfWidth(desktop, 1440));
    await sleep(1000);
    assert.equal((await geometry(desktop, main)).mapped, false);
    assert.equal(app.exitCode, null);
    assert.doesNotMatch(app.output, /kalvo: /, "nothing failed");
  } finally {
    await desktop.stop();
  }
});

describe("the main window and the tray", () => {
  let desktop;
  let app;
  shellSuite({ desktop: { name: "main-rounds", openbox: "stock", tray: "trayer" } }, (shell) => ({ desktop, app } = shell));

  test("Alt+F4, a toast naming an agent, open_main: the agent opens in each of four rounds", async () => {
    const main = await waitFor("the main window", () => windowOfWidth(desktop, 1440));
    const focused = async () => Number((await desktop.x("xdotool", ["getwindowfocus"])).stdout.trim()) === Number(main);
    await app.in("main");
    await app.session.executeAsync(
      `const done = arguments[0];
       window.__actions = [];
       window.__KALVO__.listen('kalvo-tray-action', (e) => window.__actions.push(e.payload)).then(() => done(true));`,
    );
    const actions = () => app.in("main").then(() => app.session.execute("return window.__actions"));
    const opened = [];
    for (const round of [1, 2, 3, 4]) {
      await waitFor(`the main window focused in round ${round}`, focused);
      // In a full run the window manager once left a press unanswered just after the focus came
      // (never alone): pressed again then, three times at most.
      const hidden = async () => !(await geometry(desktop, main)).mapped;
      let shown = true;
      for (let press = 0; shown && press < 3; press++) {
        await desktop.x("xdotool", ["key", "alt+F4"]);
        shown = !(await waitFor("the main window hidden", hidden, { timeout: 5000 }).catch(() => false));
      }
      assert.ok(!shown, `round ${round}: the main window still shown after three presses of Alt+F4`);
      assert.deepEqual(await app.invoke("tray", "notify", { title: "Ana", body: "Olá", botId: `ana-${round}`, meta: null }), {
        ok: null,
      });
      assert.deepEqual(await app.invoke("tray", "open_main", { botId: null }), { ok: null });
      await waitFor("the main window back", async () => (await geometry(desktop, main)).mapped && focused());
      const bot = await waitFor("the agent to open", async () => (await actions()).find((a) => a.id === `ana-${round}`), {
        timeout: 3000,
      }).catch(() => null);
      opened.push(bot);
    }
    assert.deepEqual(
      opened,
      [1, 2, 3, 4].map((round) => ({ action: "bot", id: `ana-${round}` })),
    );
  });
});
