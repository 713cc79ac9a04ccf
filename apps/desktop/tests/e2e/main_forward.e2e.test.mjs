// The main window brought forward from the small windows after a hidden start, as the X screen
// shows it: a toast's "Abrir" and "Ver", and "/definições" in the quick window, each with the
// screen it asks for on the first frames, not a blank window that paints later nor the screen
// it showed when it was last hidden.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { geometry, requestClose, waitFor, windowOfWidth } from "./desktop.mjs";
import { signInApp } from "./service.mjs";
import { shellSuite } from "./shellSuite.mjs";
import { assertNoFrameOf, watchFrames } from "./x_frames.mjs";

const mostCommon = (values) => {
  const counts = new Map();
  for (const v of values) counts.set(v, (counts.get(v) ?? 0) + 1);
  return [...counts].sort((a, b) => b[1] - a[1])[0][0];
};

describe("the main window brought forward after a hidden start", () => {
  let desktop;
  let service;
  let app;
  let win;
  const mapped = (id, state = true) =>
    waitFor(`window ${id} ${state ? "shown" : "hidden"}`, async () => (await geometry(desktop, id))?.mapped === state);
  const x = (...args) => desktop.x("xdotool", args);

  // Waits for the toast's button; answers the click on it.
  const toastButton = async (label) => {
    await mapped(win.toast);
    await app.in("toast");
    const spot = await waitFor(`the toast's "${label}"`, () =>
      app.session.execute(
        `const b = [...document.querySelectorAll('button')].find((e) => e.textContent === arguments[0]);
         if (!b) return null; const r = b.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
        [label],
      ),
    );
    await sleep(300); // the card has come in
    const toast = await geometry(desktop, win.toast);
    return () => x("mousemove", String(Math.round(toast.x + spot.x)), String(Math.round(toast.y + spot.y)), "click", "1");
  };
  const notify = (args) => app.invoke("main", "notify", args);
  // What the main window showed when it was last hidden.
  let previous = null;

  shellSuite(
    { desktop: { name: "main-forward", screen: "1920x1080", tray: "trayer" }, standIn: true, app: { args: ["--hidden"] } },
    async (shell) => {
      ({ desktop, app, service } = shell);
      await signInApp(app, service);
      // Signed in from its start, as when a stored sign-in starts the app at login.
      await app.session.navigate("kalvo://localhost/index.html");
      await waitFor("the agent list", () => app.session.execute("return !!document.querySelector('nav[aria-label=\"Zels\"]')"));
      win = {};
      for (const [label, width] of [
        ["main", 1440],
        ["toast", 392],
        ["quick", 680],
      ])
        win[label] = await windowOfWidth(desktop, width);
    },
  );

  // Each case's `open` answers its last step, the one that brings the main window forward.
  for (const { name, open, marker } of [
    {
      name: 'a message toast\'s "Abrir" shows the conversation with its agent',
      open: async () => {
        await notify({
          title: "A Rita respondeu",
          body: "Terminei a comparação.",
          botId: "b_rita",
          meta: { kind: "message" },
        });
        return toastButton("Abrir");
      },
      marker: 'section[aria-label="Conversa com Rita"]',
    },
    {
      name: "an approval toast's \"Ver\" shows the operations centre, not the agent's conversation",
      open: async () => {
        await notify({
          title: "O Chefe pede a tua aprovação",
          body: "Enviar a newsletter",
          botId: "b_chefe",
          meta: { kind: "approval", approvalId: "ap_newsletter" },
        });
        return toastButton("Ver");
      },
      marker: '[role=dialog][aria-label="Centro de operações"]',
    },
    {
      name: '"/definições" in the quick window shows the settings',
      open: async () => {
        await x("key", "--clearmodifiers", "alt+space");
        await mapped(win.quick);
        await waitFor(
          "the quick window focused",
          async () => Number((await x("getwindowfocus")).stdout.trim()) === Number(win.quick),
        );
        await x("type", "--delay", "40", "/definições");
        await app.in("quick");
        await waitFor("the typed command", () =>
          app.session.execute('return document.querySelector("textarea")?.value === "/definições"'),
        );
        return () => x("key", "--clearmodifiers", "Return");
      },
      marker: '[role=dialog][aria-label="Definições"]',
    },
  ])
    test(name, async (t) => {
      // The middle of the screen, which the main window covers wherever it is placed. A blank
      // window is one colour there other than the desktop's.
      const act = await open();
      const watch = await watchFrames(desktop, { x: 500, y: 300, width: 900, height: 500 }, 3000);
      const watched = Date.now();
      await act();
      const clicked = Date.now() - watched;
      await mapped(win.main);
      const frames = await watch.frames;
      const desktopTile = mostCommon(frames[0].tiles);
      for (const frame of frames) {
        const tiles = new Set(frame.tiles);
        assert.ok(
          tiles.size > 1 || tiles.has(desktopTile),
          `at ${frame.at.toFixed(0)} ms the window shows as one colour, not yet painted`,
        );
      }
      const shown = frames.at(-1).tiles;
      assert.ok(new Set(shown).size > 20, "the window is painted");
      const first = frames.find((f) => f.tiles.some((tile, i) => tile !== frames[0].tiles[i]));
      t.diagnostic(`the window came on screen ${(first.at - clicked).toFixed(0)} ms after the click`);
      // The screen the window showed when it was last hidden is never on screen again first.
      if (previous) assertNoFrameOf(previous, frames, "the last screen");
      previous = shown;
      await app.in("main");
      assert.equal(await app.session.execute(`return !!document.querySelector('${marker}')`), true, `${marker} is on screen`);
      await sleep(1500);
      assert.equal(
        await app.session.execute(`return !!document.querySelector('${marker}')`),
        true,
        `${marker} is still on screen`,
      );
      await requestClose(desktop, win.main);
      await mapped(win.main, false);
    });
});
