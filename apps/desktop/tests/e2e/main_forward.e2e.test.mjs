// The main window brought forward from the small windows after a hidden start, as the X screen
// shows it: a toast's "Abrir" and "Ver", and "/definições" in the quick window, each with the
// screen it asks for on the first frames, not a blank window that paints later.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { geometry, requestClose, waitFor, windowOfWidth } from "./desktop.mjs";
import { signInApp } from "./service.mjs";
import { shellSuite } from "./shellSuite.mjs";

describe("the main window brought forward after a hidden start", () => {
  let desktop;
  let service;
  let app;
  let win;
  const mapped = (id, state = true) =>
    waitFor(`window ${id} ${state ? "shown" : "hidden"}`, async () => (await geometry(desktop, id))?.mapped === state);
  const x = (...args) => desktop.x("xdotool", args);

  // The share of the window's pixels on the X screen that are not its most common colour.
  const variety = async (g) => {
    const file = path.join(desktop.base, "main.rgb");
    await desktop.x("import", ["-window", "root", "-crop", `${g.width}x${g.height}+${g.x}+${g.y}`, "-depth", "8", `rgb:${file}`]);
    const rgb = fs.readFileSync(file);
    const counts = new Map();
    for (let i = 0; i + 2 < rgb.length; i += 3) {
      const key = (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    return 1 - Math.max(...counts.values()) / (rgb.length / 3);
  };

  const clickToast = async (label) => {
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
    await x("mousemove", String(Math.round(toast.x + spot.x)), String(Math.round(toast.y + spot.y)), "click", "1");
  };
  const notify = (args) => app.invoke("main", "notify", args);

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

  for (const { name, open, marker, todo } of [
    {
      name: 'a message toast\'s "Abrir" shows the conversation with its agent',
      open: async () => {
        await notify({
          title: "A Rita respondeu",
          body: "Terminei a comparação.",
          botId: "b_rita",
          meta: { kind: "message" },
        });
        await clickToast("Abrir");
      },
      marker: 'section[aria-label="Conversa com Rita"]',
      // The first map after a hidden start: the page is laid out but not yet drawn.
      todo: "the first show after a hidden start can stay blank for more than a second",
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
        await clickToast("Ver");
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
        await x("key", "--clearmodifiers", "Return");
      },
      marker: '[role=dialog][aria-label="Definições"]',
    },
  ])
    test(name, { todo }, async () => {
      await open();
      await mapped(win.main);
      // Painted soon after the map, not a blank window that paints seconds later.
      const shown = Date.now();
      const g = await geometry(desktop, win.main);
      let painted = 0;
      while (painted <= 0.05 && Date.now() - shown < 1000) painted = await variety(g);
      assert.ok(painted > 0.05, `${(painted * 100).toFixed(1)} % of the window is not its background 1 s after it showed`);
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
