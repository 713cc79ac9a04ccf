// The Linux tray, menu, Alt+Space grab and autostart on the real binary: trayer as the XEmbed
// tray, xfce4-panel as the StatusNotifierWatcher, openbox with its stock Alt+Space binding as
// the client that owns the key first.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";

import { geometry, startDesktop, waitFor, windowOfWidth } from "./desktop.mjs";
import { embeddedIcon, keyIsGrabbed, sniItem } from "./tray.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const identifier = JSON.parse(readFileSync(path.join(here, "../../config/app.json"), "utf8")).identifier;
const SCREEN = { width: 1280, height: 800 };
const screen = `${SCREEN.width}x${SCREEN.height}`;

let desktops = [];
afterEach(async () => {
  for (const desktop of desktops.splice(0)) await desktop.stop();
});
// Each scenario gets its own X display and bus, ended with it.
async function desktopWith(options) {
  const desktop = await startDesktop({ screen, ...options });
  desktops.push(desktop);
  return desktop;
}

async function launch(desktop, args = ["--hidden"]) {
  const app = desktop.launch(args);
  await waitFor("the tray panel window", () => windowOfWidth(desktop, 372));
  return app;
}

const click = (desktop, px, py, button = 1) =>
  desktop.x("xdotool", ["mousemove", String(px), String(py), "click", String(button)]);
const mapped = (desktop, id) =>
  waitFor("the window to show", async () => {
    const g = await geometry(desktop, id);
    return g?.mapped && g;
  });
const unmapped = (desktop, id) => waitFor("the window to hide", async () => !(await geometry(desktop, id)).mapped);

const autostartFile = (desktop) => path.join(desktop.dirs.config, "autostart", `${identifier}.desktop`);

// Opens the menu with the right button and picks the start-at-login item by keyboard: the
// greyed-out lines are skipped, so it is the third choice.
async function toggleAutostart(desktop, iconX, iconY) {
  const visible = async () =>
    (await desktop.x("xdotool", ["search", "--onlyvisible", "--name", ""])).stdout.split("\n").filter(Boolean).length;
  const before = await visible();
  await click(desktop, iconX, iconY, 3);
  await waitFor("the menu", async () => (await visible()) > before);
  await sleep(300); // the menu takes keys once its grab is in place
  await desktop.x("xdotool", ["key", "Down", "Down", "Down", "Return"]);
}

async function checkAutostartFromMenu(desktop, iconX, iconY) {
  const file = autostartFile(desktop);
  assert.equal(existsSync(file), false);
  await toggleAutostart(desktop, iconX, iconY);
  await waitFor("the autostart entry", () => existsSync(file));
  const text = readFileSync(file, "utf8");
  assert.match(text, /^\[Desktop Entry\]\n/);
  assert.match(text, /\nType=Application\n/);
  assert.match(text, /\nExec="\/[^"]+" --hidden\n/);
  await toggleAutostart(desktop, iconX, iconY);
  await waitFor("the autostart entry to go", () => !existsSync(file));
}

// Left click: the panel hangs under the icon, centred on it and kept 6 px inside the screen;
// a second click (past the 280 ms debounce) hides it.
async function checkPanelToggle(desktop, iconRect, clickAt) {
  const panel = await windowOfWidth(desktop, 372);
  await sleep(400); // past the debounce of an earlier hide
  await click(desktop, clickAt.x, clickAt.y);
  const shown = await mapped(desktop, panel);
  const centred = Math.round(iconRect.x + iconRect.width / 2 - 186);
  const expectedX = Math.min(Math.max(centred, 6), SCREEN.width - 372 - 6);
  assert.equal(shown.x, expectedX);
  assert.equal(shown.y, iconRect.y + iconRect.height);
  await sleep(400);
  await click(desktop, clickAt.x, clickAt.y);
  await unmapped(desktop, panel);
}

describe("the tray", () => {
  test("XEmbed tray: icon with tooltip, left click places the panel, menu item toggles autostart", async () => {
    const desktop = await desktopWith({ name: "xembed", openbox: null, tray: "trayer" });
    const app = await launch(desktop);
    const icon = await embeddedIcon(desktop);
    assert.ok(icon.width > 1 && icon.height > 1, "embedded and sized");
    assert.match((await desktop.x("xprop", ["-id", icon.id, "WM_NAME"])).stdout, /"Kalvo"/);
    const centre = { x: icon.x + Math.floor(icon.width / 2), y: icon.y + Math.floor(icon.height / 2) };
    await checkPanelToggle(desktop, icon, centre);
    await checkAutostartFromMenu(desktop, centre.x, centre.y);
    assert.equal(app.exitCode, null, "still running");
  });

  test("StatusNotifierItem: registered, pixmap, title and tooltip, Activate places the panel, dbusmenu toggles autostart and quits with 0", async () => {
    const desktop = await desktopWith({ name: "sni", openbox: null, tray: "xfce4-panel" });
    const app = await launch(desktop);
    const item = await sniItem(desktop);
    assert.equal(await item.prop("ToolTip"), "(<('', @a(iiay) [], 'Kalvo', '')>,)");
    assert.equal(await item.prop("Title"), "(<'Kalvo'>,)");
    assert.equal(await item.prop("Status"), "(<'Active'>,)");
    assert.equal(await item.prop("Menu"), "(<objectpath '/MenuBar'>,)");
    assert.equal(await item.prop("ItemIsMenu"), "(<false>,)");
    // 64 x 64 ARGB: the mark is white, so every visible pixel reads ff ff ff after its alpha.
    const pixmap = await item.pixmap();
    assert.equal(pixmap.width, 64);
    assert.equal(pixmap.bytes.length, 64 * 64 * 4);
    for (let i = 0; i < pixmap.bytes.length; i += 4)
      if (pixmap.bytes[i] > 0) assert.deepEqual(pixmap.bytes.slice(i + 1, i + 4), [255, 255, 255]);

    // Activate(x, y) from the host: the icon is the 24 px square around that point.
    const panel = await windowOfWidth(desktop, 372);
    await item.call("org.kde.StatusNotifierItem.Activate", "640", "10");
    const shown = await mapped(desktop, panel);
    assert.deepEqual([shown.x, shown.y], [640 - 186, 10 + 12]);
    await item.call("org.kde.StatusNotifierItem.Activate", "640", "10");
    await unmapped(desktop, panel);

    // The panel's own icon button: a real click goes through the host's Activate.
    const button = await waitFor("the panel window", async () => {
      const m = (await desktop.x("xwininfo", ["-root", "-tree"])).stdout.match(
        /"xfce4-panel": \("xfce4-panel" "Xfce4-panel"\)\s+(\d+)x(\d+)\+0\+0/,
      );
      return m && { width: +m[1], height: +m[2] };
    });
    const at = { x: 12, y: Math.floor(button.height / 2) };
    await checkPanelToggle(desktop, { x: at.x - 12, y: at.y - 12, width: 24, height: 24 }, at);
    await checkAutostartFromMenu(desktop, at.x, at.y);

    await item.menuItem("Sair do Kalvo", { endsApp: true });
    assert.deepEqual(await app.exited, { code: 0, signal: null });
  });

  async function checkShortcut(desktop, args) {
    const app = await launch(desktop, args);
    const quick = await waitFor("the quick window to exist", () => windowOfWidth(desktop, 680));
    await waitFor("the key grab", () => keyIsGrabbed(desktop));
    await desktop.x("xdotool", ["keydown", "alt", "keydown", "space"]);
    const shown = await mapped(desktop, quick);
    assert.deepEqual([shown.x, shown.y], [(SCREEN.width - 680) / 2, (SCREEN.height - 96) / 2]);
    // Held past the server's auto-repeat delay and a few repeats: they must not hide and show it again.
    const [, delay, rate] = /auto repeat delay:\s+(\d+)\s+repeat rate:\s+(\d+)/.exec((await desktop.x("xset", ["q"])).stdout);
    await sleep(Number(delay) + (5 * 1000) / Number(rate));
    await desktop.x("xdotool", ["keyup", "space", "keyup", "alt"]);
    await sleep(300);
    assert.equal((await geometry(desktop, quick)).mapped, true);
    await desktop.x("xdotool", ["key", "alt+space"]);
    await unmapped(desktop, quick);
    app.kill("SIGTERM");
    assert.deepEqual(await app.exited, { code: 0, signal: null });
  }

  test("Alt+Space: centred, one toggle per stroke while held", async () => {
    await checkShortcut(await desktopWith({ name: "shortcut", openbox: null, tray: "trayer" }), []);
  });

  // Without a window manager the focus follows the pointer until a window takes it: after a
  // hidden start nothing has, and the quick window appears under the pointer. The key grab's
  // own focus changes must not count as the quick window losing the focus.
  test("Alt+Space after a hidden start, the pointer where the quick window appears", async () => {
    const desktop = await desktopWith({ name: "shortcut-hidden", openbox: null, tray: "trayer" });
    await desktop.x("xdotool", ["mousemove", String(SCREEN.width / 2), String(SCREEN.height / 2)]);
    await checkShortcut(desktop, ["--hidden"]);
  });

  test("Alt+Space under a window manager: one stroke shows, the next hides", async () => {
    await checkShortcut(await desktopWith({ name: "shortcut-wm", openbox: "bare", tray: "trayer" }), []);
  });

  test("Alt+Space owned by the window manager: BadAccess, and everything else goes on", async () => {
    const desktop = await desktopWith({ name: "badaccess", openbox: "stock", tray: "trayer" });
    const app = await launch(desktop);
    await waitFor("the shortcut line", () => app.output.includes("kalvo: atalho ⌥Espaço indisponível: "));
    assert.match(app.output, /kalvo: atalho ⌥Espaço indisponível: BadAccess \(tecla já em uso por outra aplicação\)\n/);
    assert.equal(app.exitCode, null, "everything else goes on");
  });

  test("no tray at all: the icon has nowhere to appear and says why", async () => {
    const desktop = await desktopWith({ name: "notray", openbox: null });
    const app = desktop.launch(["--hidden"]);
    await waitFor("the tray line", () => app.output.includes("kalvo: sem ícone na bandeja: "));
    assert.match(app.output, /kalvo: sem ícone na bandeja: nenhuma bandeja do sistema disponível\n/);
    // A hidden start without an icon still shows the main window.
    await waitFor("the main window", async () => {
      const id = await windowOfWidth(desktop, 1440);
      return id && (await geometry(desktop, id)).mapped;
    });
  });
});
