// The real shell on a desktop: its four windows and a command from the main page.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { appWindows, waitFor } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

describe("the four windows", () => {
  let desktop;
  let app;
  shellSuite({ desktop: { name: "windows" } }, (shell) => ({ desktop, app } = shell));

  test("the main window loads the embedded page and a command resolves with its record", async () => {
    await app.in("main");
    assert.equal(await app.session.url(), "kalvo://localhost/index.html");
    await waitFor("the page shell", async () => (await app.session.execute("return document.readyState")) === "complete");
    assert.ok(await app.session.execute('return document.querySelectorAll("script[type=module]").length > 0'));
    const info = await app.invoke("main", "desktop_info");
    assert.equal(info.ok.version, "0.1.0");
    assert.equal(info.ok.shortcut, "⌥Espaço");
    assert.equal(info.ok.tray, false, "Xvfb has no tray");
    // WebDriver reorders objects it carries back, so the page reports the order it got.
    const keys = await app.session.executeAsync(
      `const done = arguments[0];
       window.__KALVO__.invoke('desktop_info').then((info) => done(JSON.stringify(Object.keys(info))));`,
    );
    assert.deepEqual(JSON.parse(keys), ["autostart", "panel", "shortcut", "toast", "tray", "updates", "version"]);
  });

  test("every window can call; unknown and framework commands get their exact rejections", async () => {
    for (const label of ["tray", "toast", "quick"]) {
      assert.equal((await app.invoke(label, "desktop_info")).ok.version, "0.1.0", label);
    }
    assert.deepEqual(await app.invoke("main", "Desktop_info"), { err: "Command Desktop_info not found" });
    assert.deepEqual(await app.invoke("main", "window|close"), { err: "Command window|close not allowed by ACL" });
  });

  test("the main window is shown at 1440 × 900; the small windows exist hidden, undecorated, at their sizes", async () => {
    const windows = await waitFor("five app windows", async () => {
      const found = await appWindows(desktop);
      return found.length >= 4 ? found : null;
    });
    const bySize = (w, h) => windows.find((win) => win.width === w && win.height === h);
    const main = bySize(1440, 900);
    assert.ok(main?.mapped, "main shown: no tray icon exists");
    for (const [w, h] of [
      [372, 140],
      [392, 40],
      [680, 96],
    ]) {
      const win = bySize(w, h);
      assert.ok(win, `a ${w}×${h} window`);
      assert.equal(win.mapped, false, `${w}×${h} hidden`);
      assert.equal(win.undecorated, true, `${w}×${h} undecorated`);
      assert.equal(win.depth, 32, `${w}×${h} transparent`);
    }
    assert.equal(bySize(392, 40).type, "_NET_WM_WINDOW_TYPE_NOTIFICATION", "the toast never takes the focus");
  });

  test("events sent through the shell reach a listening page in order", async () => {
    await app.in("quick");
    await app.session.executeAsync(
      `const done = arguments[0];
       window.__got = [];
       window.__KALVO__.listen('kalvo-e2e', (e) => window.__got.push(e.payload)).then(() => done(true));`,
    );
    await app.in("main");
    const sent = await app.session.executeAsync(
      `const done = arguments[0];
       Promise.all([1, 2, 3].map((n) => window.__KALVO__.invoke('event|emit', { event: 'kalvo-e2e', payload: { n } })))
         .then(() => done('sent'), (e) => done(String(e)));`,
    );
    assert.equal(sent, "sent");
    await app.in("quick");
    const got = await waitFor("three events", async () => {
      const list = await app.session.execute("return window.__got");
      return list.length === 3 ? list : null;
    });
    assert.deepEqual(got, [{ n: 1 }, { n: 2 }, { n: 3 }]);
  });
});
