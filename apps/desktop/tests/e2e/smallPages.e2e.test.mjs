// The tray panel, quick and toast pages in the real shell, against the stand-in service, under
// openbox with trayer as the tray: real keys and clicks through xdotool, X geometry from
// xwininfo, page state through WebDriver and the service's record of what the pages asked.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { startScreen } from "../../bench/x_screen.mjs";
import { assertNoFrameOf, watchFrames } from "./x_frames.mjs";
import { geometry, waitFor, windowOfWidth } from "./desktop.mjs";
import { signInApp } from "./service.mjs";
import { embeddedIcon } from "./tray.mjs";
import { shellSuite } from "./shellSuite.mjs";

const mapped = (desktop, id) => waitFor("the window to show", async () => (await geometry(desktop, id))?.mapped);
const unmapped = (desktop, id) => waitFor("the window to hide", async () => !(await geometry(desktop, id)).mapped);

describe("the small pages in the shell", () => {
  let desktop;
  let service;
  let app;
  let win;
  // A value the page computes, polled until `accept` takes it.
  const inPage = async (label, what, script, accept = Boolean) => {
    await app.in(label);
    return waitFor(what, async () => {
      const value = await app.session.execute(script);
      return accept(value) ? (value ?? true) : null;
    });
  };
  // The X window's geometry once its height is the page's root height, measured as the page
  // does (a card's entry may transform its box for a moment, not its content).
  const followsPage = async (label, id) => {
    await app.in(label);
    return waitFor(`the ${label} window to follow its page`, async () => {
      const page = await app.session.execute(
        'const root = document.querySelector("#root > div"); return root ? Math.ceil(Math.max(root.getBoundingClientRect().height, root.scrollHeight + root.offsetHeight - root.clientHeight)) : 0',
      );
      const g = await geometry(desktop, id);
      if (g.height !== page) throw new Error(`the page is ${page} high, the window ${g.height}`);
      return g;
    });
  };
  // A left click at a point of the X screen.
  const clickAt = (px, py) => desktop.x("xdotool", ["mousemove", String(Math.round(px)), String(Math.round(py)), "click", "1"]);
  // A page script answering the middle of the element `find` gives, or null while there is none.
  const middleOf = (find) =>
    `const b = ${find}; if (!b) return null; const r = b.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`;
  const clickTrayIcon = async () => {
    const icon = await embeddedIcon(desktop);
    await sleep(400); // past the click debounce of a hide by focus loss
    await clickAt(icon.x + (icon.width >> 1), icon.y + (icon.height >> 1));
  };
  // The service records a send once its run stream has ended.
  const sends = (count) =>
    waitFor(`${count} sends in the service's record`, async () => {
      const paths = (await service.requests())
        .filter((r) => r.method === "POST" && r.path.endsWith("/messages"))
        .map((r) => r.path);
      return paths.length >= count && paths;
    });
  const xkeys = (...keys) => desktop.x("xdotool", ["key", "--clearmodifiers", ...keys]);
  // Types into the focused field of `label` with real keys, until the field holds the text.
  const typeIn = async (label, text) => {
    await desktop.x("xdotool", ["type", "--delay", "40", text]);
    return inPage(label, `the typed "${text}"`, `return document.activeElement?.value === ${JSON.stringify(text)}`);
  };
  // A click on the tray icon, until the panel is shown with the focus in its input.
  const openTrayPanel = async () => {
    await clickTrayIcon();
    await mapped(desktop, win.tray);
    await inPage(
      "tray",
      "the focus in the input",
      'return document.hasFocus() && document.activeElement?.getAttribute("aria-label") === "Mensagem para o Chefe"',
    );
  };

  // The screen's pixels in a rectangle, as RGB rows.
  const pixels = async ({ x, y, width, height }) => {
    const file = path.join(desktop.base, "crop.rgb");
    await desktop.x("import", ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "-depth", "8", `rgb:${file}`]);
    return fs.readFileSync(file);
  };
  // The share of the channels of two same-sized captures that differ by more than a shade.
  const differing = (a, b) => {
    let n = 0;
    for (let i = 0; i < a.length; i += 1) if (Math.abs(a[i] - b[i]) > 2) n += 1;
    return n / a.length;
  };
  const scroller = 'document.querySelector("#root > div > div.overflow-y-auto")';

  // The focused X window, as the window manager set it.
  const focused = async () => Number((await desktop.x("xdotool", ["getwindowfocus"])).stdout.trim());

  shellSuite(
    { desktop: { name: "small-pages", screen: "1280x800", tray: "trayer" }, standIn: true, app: { args: ["--hidden"] } },
    async (shell) => {
      ({ desktop, app, service } = shell);
      await signInApp(app, service);
      win = {
        main: await windowOfWidth(desktop, 1440),
        tray: await windowOfWidth(desktop, 372),
        toast: await windowOfWidth(desktop, 392),
        quick: await windowOfWidth(desktop, 680),
      };
    },
  );

  test("a click on the tray icon opens the panel with the team and its summary from the service", async () => {
    await clickTrayIcon();
    await mapped(desktop, win.tray);
    const summary = await inPage(
      "tray",
      "the summary",
      'return document.querySelector("[data-testid=tray-summary]")?.textContent',
      (t) => t && t !== "A carregar…",
    );
    assert.equal(summary, "4 a trabalhar · 4 à tua espera");
    const names = await app.session.execute(
      "return [...document.querySelectorAll(\"section[aria-label='A trabalhar agora'] button span.truncate.font-medium\")].map((e) => e.textContent)",
    );
    assert.deepEqual(names, ["Chefe", "Rita", "Tomás", "Inês"]);
    await followsPage("tray", win.tray);
    assert.equal(await focused(), Number(win.tray), "the panel has the focus");
    await xkeys("Escape");
    await unmapped(desktop, win.tray);
  });

  test("a click on the empty desktop hides the panel, which shows again at the top with nothing of the last opening; typing in it works", async () => {
    await openTrayPanel();
    await typeIn("tray", "ola");
    await inPage(
      "tray",
      "the team",
      "return document.querySelectorAll(\"section[aria-label='A trabalhar agora'] button\").length > 0",
    );
    const panel = await followsPage("tray", win.tray);
    await desktop.x("xdotool", [
      "mousemove",
      String(panel.x + 186),
      String(panel.y + Math.round(panel.height / 2)),
      "click",
      "--repeat",
      "8",
      "--delay",
      "30",
      "5",
    ]);
    await inPage("tray", "the sections scrolled", `return ${scroller}.scrollTop > 0`);
    await desktop.x("xdotool", ["mousemove", String(panel.x - 40), String(panel.y + 40)]);
    await sleep(300);
    const area = { x: panel.x, y: panel.y, width: 372, height: panel.height };
    const last = (await (await watchFrames(desktop, area, 200)).frames).at(-1).tiles;
    await clickAt(100, 700);
    await unmapped(desktop, win.tray);

    await sleep(500);
    const watch = await watchFrames(desktop, area, 2500);
    await clickTrayIcon();
    await mapped(desktop, win.tray);
    await inPage("tray", "the focus in the input", "return document.hasFocus()");
    // No frame on screen shows the scrolled sections or the typed text of the last opening.
    assertNoFrameOf(last, await watch.frames, "the last opening");
    assert.equal(await app.session.execute(`return ${scroller}.scrollTop`), 0);
    const waiting = await app.session
      .execute(`const s = ${scroller}.getBoundingClientRect(); const t = [...document.querySelectorAll('h3, h2, p, span')].find((e) => e.textContent === 'À tua espera')?.getBoundingClientRect();
      return t ? t.top >= s.top && t.bottom <= s.bottom : null`);
    assert.equal(waiting, true, '"À tua espera" is in view');
    await xkeys("Escape");
    await unmapped(desktop, win.tray);
  });

  test("scrolled down and back, the panel shows exactly what it showed before: no trace of other rows", async () => {
    await clickTrayIcon();
    await mapped(desktop, win.tray);
    const panel = await followsPage("tray", win.tray);
    await sleep(800);
    // The task and signal sections: no moving avatar or status ring there.
    // The text of the lower half, right of the avatars and their moving rings, with the pointer away.
    const area = {
      x: panel.x + 60,
      y: panel.y + Math.round(panel.height / 2),
      width: 300,
      height: Math.round(panel.height / 2) - 80,
    };
    const away = () => desktop.x("xdotool", ["mousemove", String(panel.x - 40), String(area.y)]);
    await away();
    await sleep(300);
    const first = await pixels(area);
    const wheel = (button) =>
      desktop.x("xdotool", [
        "mousemove",
        String(panel.x + 186),
        String(area.y + 40),
        "click",
        "--repeat",
        "6",
        "--delay",
        "40",
        button,
      ]);
    for (let i = 0; i < 3; i += 1) {
      await wheel("5");
      await wheel("4");
    }
    await inPage("tray", "back at the top", `return ${scroller}.scrollTop === 0`);
    await away();
    await sleep(500);
    const second = await pixels(area);
    const share = differing(first, second);
    // Ghosts of the other rows changed about half of it; a reload may redraw a time or two.
    assert.ok(share < 0.05, `${(share * 100).toFixed(2)} % of the area changed`);
    await xkeys("Escape");
    await unmapped(desktop, win.tray);
  });

  test('Alt+Space, "@Rita olá" and Enter stream the reply in the quick window, which grows with it and starts small again on the next show', async () => {
    await xkeys("alt+space");
    await mapped(desktop, win.quick);
    await inPage(
      "quick",
      "the caret in the text area",
      'return document.hasFocus() && document.activeElement?.tagName === "TEXTAREA"',
    );
    const idle = await followsPage("quick", win.quick);
    assert.ok(idle.height > 96, `the idle page (${idle.height}) is taller than the shown 96`);
    await typeIn("quick", "@Rita olá");
    const typed = await followsPage("quick", win.quick);
    // A reply long enough to outgrow the idle page.
    await service.control("long-next-run", { deltas: 120 });
    await xkeys("Return");
    assert.deepEqual(await sends(1), ["/bots/b_rita/messages"]);
    await inPage("quick", "the streamed reply", 'return document.querySelector("[data-testid=quick-answer]")?.textContent', (t) =>
      t?.includes("## Parte 2"),
    );
    const grown = await followsPage("quick", win.quick);
    assert.ok(
      grown.height > Math.max(typed.height, idle.height),
      `grown ${grown.height} > typed ${typed.height}, idle ${idle.height}`,
    );
    await xkeys("Escape");
    await unmapped(desktop, win.quick);

    await xkeys("alt+space");
    await mapped(desktop, win.quick);
    await inPage(
      "quick",
      "the empty page with the caret",
      'return !document.querySelector("[data-testid=quick-answer]") && document.hasFocus() && document.activeElement?.tagName === "TEXTAREA"',
    );
    const again = await followsPage("quick", win.quick);
    assert.ok(again.height < grown.height, `shown again ${again.height} < grown ${grown.height}`);
    // Centred again at 96 like the first show, wherever the window manager moved the grown window.
    assert.deepEqual([again.x, again.y], [idle.x, idle.y], "shown again where the first show was");
    await app.invoke("quick", "quick_hide");
    await unmapped(desktop, win.quick);
  });

  test("text submitted in the panel opens the quick window, which sends it", async () => {
    await openTrayPanel();
    await typeIn("tray", "@Tomas como vai o checkout");
    await xkeys("Return");
    await unmapped(desktop, win.tray);
    await mapped(desktop, win.quick);
    assert.equal(await focused(), Number(win.quick), "the quick window has the focus");
    const said = await inPage(
      "quick",
      "the reply",
      'return document.querySelector("[data-testid=quick-answer]")?.textContent',
      (t) => t?.includes("Queres que avance já?"),
    );
    assert.match(said, /Sobre «@Tomas como vai o checkout»/, "no agent is named Tomas: the chief gets the whole text");
    assert.deepEqual((await sends(2))[1], "/bots/b_chefe/messages");
    await app.invoke("quick", "quick_hide");
    await unmapped(desktop, win.quick);
  });

  test('a toast raised with notify shows its card; "Aprovar" decides the approval through the main window without showing it', async () => {
    // The main page signs in now, after the quick window's replies, so its own toasts of them
    // stay out of the toast window.
    await app.in("main");
    await app.session.navigate("kalvo://localhost/index.html");
    await inPage("main", "the agent list", 'return document.querySelectorAll("li").length > 0');
    const pending = async () => (await service.get("/os/approvals")).approvals.find((a) => a.id === "ap_newsletter").status;
    assert.equal(await pending(), "pending");
    const meta = { kind: "approval", approvalId: "ap_newsletter" };
    assert.deepEqual(
      await app.invoke("main", "notify", {
        title: "O Chefe pede a tua aprovação",
        body: "Enviar a newsletter",
        botId: "b_chefe",
        meta,
      }),
      { ok: null },
    );
    await mapped(desktop, win.toast);
    const button = await inPage(
      "toast",
      "the card",
      middleOf("[...document.querySelectorAll('button')].find((e) => e.textContent === 'Aprovar')"),
    );
    const toast = await followsPage("toast", win.toast);
    await clickAt(toast.x + button.x, toast.y + button.y);
    await unmapped(desktop, win.toast);
    await waitFor("the decision at the service", async () => (await pending()) === "approved");
    assert.equal((await geometry(desktop, win.main)).mapped, false, "the main window stays hidden");
  });

  test("a toast's shadow fades out inside its window", async () => {
    await app.invoke("main", "notify", {
      title: "A Rita respondeu",
      body: "Terminei a comparação.",
      botId: "b_rita",
      meta: { kind: "message" },
    });
    await mapped(desktop, win.toast);
    await inPage("toast", "the card", 'return document.querySelector("button[aria-label=Fechar]")');
    const toast = await followsPage("toast", win.toast);
    await sleep(500);
    // The window's last row and column against the screen just beyond them.
    const edge = async (inside, outside) => differing(await pixels(inside), await pixels(outside));
    const bottom = await edge(
      { x: toast.x + 20, y: toast.y + toast.height - 1, width: toast.width - 40, height: 1 },
      { x: toast.x + 20, y: toast.y + toast.height, width: toast.width - 40, height: 1 },
    );
    const right = await edge(
      { x: toast.x + toast.width - 1, y: toast.y + 20, width: 1, height: toast.height - 40 },
      { x: toast.x + toast.width, y: toast.y + 20, width: 1, height: toast.height - 40 },
    );
    assert.deepEqual([bottom, right], [0, 0]);
    await app.session.execute('document.querySelector("button[aria-label=Fechar]").click()');
    await unmapped(desktop, win.toast);
  });

  test("closing the only toast hides the window", async () => {
    await app.invoke("main", "notify", {
      title: "A Rita respondeu",
      body: "Terminei a comparação.",
      botId: "b_rita",
      meta: { kind: "message" },
    });
    await mapped(desktop, win.toast);
    const close = await inPage("toast", "the close button", middleOf("document.querySelector('button[aria-label=Fechar]')"));
    const toast = await geometry(desktop, win.toast);
    await sleep(100);
    await clickAt(toast.x + close.x, toast.y + close.y);
    await unmapped(desktop, win.toast);
  });

  // Each distinct frame of the toast's corner is either the screen before the toast or the
  // toast in full: never the last toast, nor the new card cut to the last toast's height.
  const closeToasts = async () => {
    await inPage("toast", "the card", 'return document.querySelector("button[aria-label=Fechar]")');
    await app.session.execute('document.querySelectorAll("button[aria-label=Fechar]").forEach((b) => b.click())');
    await unmapped(desktop, win.toast);
  };

  test("a new toast comes on screen whole, sized before its window shows", async () => {
    // A short toast first, then a taller one where it was.
    await app.invoke("main", "notify", { title: "Kalvo", body: "Já tens a versão mais recente.", botId: null });
    await mapped(desktop, win.toast);
    await inPage("toast", "the card", 'return document.querySelector("button[aria-label=Fechar]")');
    const { x, y } = await followsPage("toast", win.toast);
    await closeToasts();
    const screen = startScreen(desktop.env);
    try {
      const { result } = await screen.watch({ x, y, width: 392, height: 240 }, 3000);
      await app.invoke("main", "notify", {
        title: "O Chefe pede a tua aprovação",
        body: "Enviar a newsletter de dezembro a todos os clientes da lista principal",
        botId: "b_chefe",
        meta: { kind: "approval", approvalId: "ap_corner" },
      });
      const { trail } = await result;
      assert.ok(trail.at(-1)[0] < 0.9, "the toast is on screen");
      const between = trail.filter(([first, last]) => first < 0.98 && last < 0.98);
      assert.deepEqual(between, [], `frames that are neither the screen before nor the whole toast: ${JSON.stringify(trail)}`);
    } finally {
      screen.stop();
    }
    await closeToasts();
  });

  // The view paints each frame over the one before: drawn over its last card, a card's shadow
  // would darken with each show.
  test("the same toast shown again looks as it did the first time", async () => {
    const look = async () => {
      await app.invoke("main", "notify", {
        title: "A Rita respondeu",
        body: "Terminei a comparação.",
        botId: "b_rita",
        meta: { kind: "message" },
      });
      await mapped(desktop, win.toast);
      await inPage("toast", "the card", 'return document.querySelector("button[aria-label=Fechar]")');
      const toast = await followsPage("toast", win.toast);
      await sleep(300);
      const seen = await pixels(toast);
      await closeToasts();
      return seen;
    };
    const first = await look();
    const again = [await look(), await look()];
    assert.deepEqual(
      again.map((seen) => differing(first, seen)),
      [0, 0],
    );
  });
  test("a toast the pointer rests on stays under it when the newer toast above it runs out", async () => {
    const say = (title, body, botId) => app.invoke("main", "notify", { title, body, botId, meta: { kind: "message" } });
    await say("A Rita respondeu", "Terminei a comparação.", "b_rita");
    await mapped(desktop, win.toast);
    await say("O Tomás respondeu", "O checkout está pronto para revisão.", "b_tomas");
    const below = await inPage(
      "toast",
      "the two cards",
      'const c = document.querySelectorAll("#root .zel-card"); if (c.length < 2) return null; const r = c[1].getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height };',
    );
    const toast = await followsPage("toast", win.toast);
    // The older card's text, right of its moving avatar, with the pointer resting on it.
    const text = {
      x: toast.x + Math.round(below.x) + 60,
      y: toast.y + Math.round(below.y) + 8,
      width: Math.round(below.width) - 100,
      height: Math.round(below.height) - 16,
    };
    await desktop.x("xdotool", ["mousemove", String(text.x + 20), String(text.y + 10)]);
    await sleep(400);
    const held = await pixels(text);
    await sleep(10000); // past the newer toast's time on screen
    const share = differing(held, await pixels(text));
    assert.ok(share < 0.05, `${(share * 100).toFixed(2)} % of the held card's text changed under the pointer`);
    await desktop.x("xdotool", ["mousemove", "100", "700"]);
    await closeToasts();
  });
});
