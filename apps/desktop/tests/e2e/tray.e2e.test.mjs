// The Linux tray, menu, Alt+Space grab and autostart on the real binary: under Xvfb with a
// private session bus, trayer as the XEmbed tray, xfce4-panel as the StatusNotifierWatcher,
// openbox (its default Alt+Space binding kept) as the client that owns the key first.
// Run: node --test apps/desktop/tests/e2e/tray.e2e.test.mjs (KALVO_BIN overrides the binary).
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, cpSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../../..');
const binary = process.env.KALVO_BIN ?? path.join(root, 'build/desktop/kalvo');
const identifier = JSON.parse(readFileSync(path.join(here, '../../config/app.json'), 'utf8')).identifier;
const SCREEN = { width: 1280, height: 800 };

// The single-instance socket and the X sockets live in /tmp: a private /tmp keeps this run
// apart from any Kalvo already running on the machine.
if (!process.env.KALVO_E2E_PRIVATE_TMP && process.getuid?.() === 0) {
  const script = 'mount -t tmpfs none /tmp && exec "$0" "$@"';
  const child = spawn('unshare', ['-m', 'sh', '-c', script, process.execPath, ...process.execArgv, ...process.argv.slice(1)], {
    stdio: 'inherit',
    env: { ...process.env, KALVO_E2E_PRIVATE_TMP: '1' },
  });
  child.on('exit', (code) => process.exit(code ?? 1));
} else {
  defineTests();
}

const children = [];
const homes = [];
function start(cmd, args, env, name) {
  const child = spawn(cmd, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  child.output = '';
  child.stdout.on('data', (d) => (child.output += d));
  child.stderr.on('data', (d) => (child.output += d));
  child.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  child.label = name;
  children.push(child);
  return child;
}
async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGKILL');
  await child.exited;
}
async function stopAll() {
  while (children.length) await stop(children.pop());
}
after(stopAll);

// Each scenario gets its own X display and bus; all it started ends with it, so the next
// one's Kalvo is not handed off to this one's through the single-instance socket.
function scenario(name, body) {
  test(name, async () => {
    try {
      await body();
    } catch (error) {
      const kalvo = children.filter((c) => c.label === 'kalvo').map((c) => c.output).join('\n---\n');
      error.message += `\nKalvo's output:\n${kalvo}`;
      throw error;
    } finally {
      await stopAll();
    }
  });
}

function x(env, cmd, ...args) {
  return execFileSync(cmd, args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

async function waitFor(what, probe, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

let displayNumber = 140;
async function desktop() {
  const display = `:${displayNumber++}`;
  start('Xvfb', [display, '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-nolisten', 'tcp'], process.env, 'Xvfb');
  await waitFor('Xvfb', () => existsSync(`/tmp/.X11-unix/X${display.slice(1)}`));
  const home = mkdtempSync(path.join(tmpdir(), 'kalvo-home-'));
  homes.push(home);
  const env = { DISPLAY: display, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), PATH: process.env.PATH, LANG: 'C.UTF-8' };
  // Services the bus starts (xfconfd) read the same configuration folder.
  const bus = start('dbus-daemon', ['--session', '--nofork', '--print-address=1'], env, 'dbus');
  const address = await waitFor('the session bus', () => bus.output.split('\n')[0].includes('unix:') && bus.output.split('\n')[0]);
  return { ...env, DBUS_SESSION_BUS_ADDRESS: address.trim() };
}

// Window geometry and map state from xwininfo.
function geometry(env, id) {
  const info = x(env, 'xwininfo', '-id', id);
  const num = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return {
    x: num('Absolute upper-left X'),
    y: num('Absolute upper-left Y'),
    width: num('Width'),
    height: num('Height'),
    mapped: /Map State: IsViewable/.test(info),
  };
}

// The shell's windows are all titled "Kalvo"; the small ones are told apart by their width.
function windowOfWidth(env, width) {
  let ids = [];
  try {
    ids = x(env, 'xdotool', 'search', '--name', '^Kalvo$').trim().split('\n').filter(Boolean);
  } catch {
    // none yet: xdotool exits 1
  }
  return ids.find((id) => {
    try {
      return geometry(env, id).width === width;
    } catch {
      return false; // gone meanwhile
    }
  });
}

async function launch(env, args = ['--hidden']) {
  const app = start(binary, args, env, 'kalvo');
  await waitFor('the tray panel window', () => windowOfWidth(env, 372));
  return app;
}

function click(env, px, py, button = 1) {
  x(env, 'xdotool', 'mousemove', String(px), String(py), 'click', String(button));
}

const autostartFile = (env) => path.join(env.XDG_CONFIG_HOME, 'autostart', `${identifier}.desktop`);

// Opens the menu with the right button and picks the start-at-login item by keyboard: the
// greyed-out lines are skipped, so it is the third choice.
async function toggleAutostart(env, iconX, iconY) {
  click(env, iconX, iconY, 3);
  await sleep(700);
  x(env, 'xdotool', 'key', 'Down', 'Down', 'Down', 'Return');
}

async function checkAutostartFromMenu(env, iconX, iconY) {
  const file = autostartFile(env);
  assert.equal(existsSync(file), false);
  await toggleAutostart(env, iconX, iconY);
  await waitFor('the autostart entry', () => existsSync(file));
  const text = readFileSync(file, 'utf8');
  assert.match(text, /^\[Desktop Entry\]\n/);
  assert.match(text, /\nType=Application\n/);
  assert.match(text, /\nExec="\/[^"]+" --hidden\n/);
  await toggleAutostart(env, iconX, iconY);
  await waitFor('the autostart entry to go', () => !existsSync(file));
}

// Left click: the panel hangs under the icon, centred on it and kept 6 px inside the screen;
// a second click hides it.
async function checkPanelToggle(env, iconRect, clickAt) {
  const panel = windowOfWidth(env, 372);
  click(env, clickAt.x, clickAt.y);
  const shown = await waitFor('the panel to show', () => {
    const g = geometry(env, panel);
    return g.mapped && g;
  });
  const centred = Math.round(iconRect.x + iconRect.width / 2 - 186);
  const expectedX = Math.min(Math.max(centred, 6), SCREEN.width - 372 - 6);
  assert.equal(shown.x, expectedX);
  assert.equal(shown.y, iconRect.y + iconRect.height);
  await sleep(400);
  click(env, clickAt.x, clickAt.y);
  await waitFor('the panel to hide', () => !geometry(env, panel).mapped);
}

function defineTests() {
  scenario('XEmbed tray: icon with tooltip, left click places the panel, menu item toggles autostart', async () => {
    const env = await desktop();
    start('trayer', ['--edge', 'top', '--align', 'right', '--widthtype', 'pixel', '--width', '100', '--height', '28'], env, 'trayer');
    await waitFor('the tray manager', () => x(env, 'xwininfo', '-root', '-tree').includes('"trayer"'));
    const app = await launch(env);
    // The status icon's window sits inside trayer's panel and carries the tooltip as its title.
    const icon = await waitFor('the embedded icon', () => {
      const tree = x(env, 'xwininfo', '-root', '-tree');
      const panelAt = tree.indexOf('"panel": ("panel" "trayer")');
      const m = panelAt >= 0 && tree.slice(panelAt).match(/(0x[0-9a-f]+) "Kalvo": \("kalvo" "Kalvo"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)/);
      return m && { id: m[1], width: +m[2], height: +m[3], x: +m[4], y: +m[5] };
    });
    assert.ok(icon.width > 1 && icon.height > 1, 'embedded and sized');
    assert.match(x(env, 'xprop', '-id', icon.id, 'WM_NAME'), /"Kalvo"/);
    const centre = { x: icon.x + Math.floor(icon.width / 2), y: icon.y + Math.floor(icon.height / 2) };
    await checkPanelToggle(env, icon, centre);
    await checkAutostartFromMenu(env, centre.x, centre.y);
    assert.equal(app.exitCode, null, 'still running');
  });

  scenario('StatusNotifierItem: registered with the watcher, pixmap and tooltip, Activate places the panel, dbusmenu item toggles autostart', async () => {
    const env = await desktop();
    cpSync(path.join(here, 'xfce4-panel'), path.join(env.XDG_CONFIG_HOME, 'xfce4'), { recursive: true });
    start('xfce4-panel', ['--disable-wm-check'], env, 'xfce4-panel');
    const gdbus = (...args) => x(env, 'gdbus', 'call', '--session', ...args);
    await waitFor('the StatusNotifierWatcher', () =>
      gdbus('-d', 'org.freedesktop.DBus', '-o', '/org/freedesktop/DBus', '-m', 'org.freedesktop.DBus.NameHasOwner', 'org.kde.StatusNotifierWatcher').includes('true'),
    );
    await launch(env);
    const items = await waitFor('the registered item', () => {
      const out = gdbus('-d', 'org.kde.StatusNotifierWatcher', '-o', '/StatusNotifierWatcher', '-m', 'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierWatcher', 'RegisteredStatusNotifierItems');
      return out.match(/org\.kde\.StatusNotifierItem-\d+-\d+/);
    });
    const item = items[0];
    const prop = (name) => gdbus('-d', item, '-o', '/StatusNotifierItem', '-m', 'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', name);
    assert.equal(prop('ToolTip').trim(), "(<('', @a(iiay) [], 'Kalvo', '')>,)");
    assert.equal(prop('Status').trim(), "(<'Active'>,)");
    assert.equal(prop('Menu').trim(), "(<objectpath '/MenuBar'>,)");
    assert.equal(prop('ItemIsMenu').trim(), '(<false>,)');
    // 64 x 64 ARGB: the mark is white, so every visible pixel reads ff ff ff after its alpha.
    const pixmap = prop('IconPixmap');
    assert.match(pixmap, /^\(<\[\(64, 64, \[byte /);
    const bytes = [...pixmap.matchAll(/0x([0-9a-f]{2})/g)].map((m) => parseInt(m[1], 16));
    assert.equal(bytes.length, 64 * 64 * 4);
    for (let i = 0; i < bytes.length; i += 4) if (bytes[i] > 0) assert.deepEqual(bytes.slice(i + 1, i + 4), [255, 255, 255]);

    // Activate(x, y) from the host: the icon is the 24 px square around that point.
    const panel = windowOfWidth(env, 372);
    gdbus('-d', item, '-o', '/StatusNotifierItem', '-m', 'org.kde.StatusNotifierItem.Activate', '640', '10');
    const shown = await waitFor('the panel to show', () => {
      const g = geometry(env, panel);
      return g.mapped && g;
    });
    assert.deepEqual([shown.x, shown.y], [640 - 186, 10 + 12]);
    gdbus('-d', item, '-o', '/StatusNotifierItem', '-m', 'org.kde.StatusNotifierItem.Activate', '640', '10');
    await waitFor('the panel to hide', () => !geometry(env, panel).mapped);

    // The panel's own icon button: a real click goes through the host's Activate.
    const button = await waitFor('the panel window', () => {
      const m = x(env, 'xwininfo', '-root', '-tree').match(/"xfce4-panel": \("xfce4-panel" "Xfce4-panel"\)\s+(\d+)x(\d+)\+0\+0/);
      return m && { width: +m[1], height: +m[2] };
    });
    const at = { x: 12, y: Math.floor(button.height / 2) };
    await checkPanelToggle(env, { x: at.x - 12, y: at.y - 12, width: 24, height: 24 }, at);
    await checkAutostartFromMenu(env, at.x, at.y);
  });

  scenario('Alt+Space: one toggle per stroke while held; BadAccess when another client owns the key', async () => {
    const env = await desktop();
    start('trayer', ['--edge', 'top', '--align', 'right', '--widthtype', 'pixel', '--width', '100', '--height', '28'], env, 'trayer');
    const app = await launch(env, []);
    const quick = await waitFor('the quick window to exist', () => windowOfWidth(env, 680));
    await sleep(1000); // the grab comes right after the quick window
    x(env, 'xdotool', 'keydown', 'alt', 'keydown', 'space');
    const shown = await waitFor('the quick window', () => {
      const g = geometry(env, quick);
      return g.mapped && g;
    });
    assert.deepEqual([shown.x, shown.y], [(SCREEN.width - 680) / 2, (SCREEN.height - 96) / 2]);
    // Held past the auto-repeat delay: repeats must not hide and show it again.
    await sleep(1500);
    x(env, 'xdotool', 'keyup', 'space', 'keyup', 'alt');
    await sleep(300);
    assert.equal(geometry(env, quick).mapped, true);
    x(env, 'xdotool', 'key', 'alt+space');
    await waitFor('the quick window to hide', () => !geometry(env, quick).mapped);
    await stop(app);

    // openbox's stock configuration binds Alt+Space to its window menu.
    const wmEnv = await desktop();
    start('openbox', [], wmEnv, 'openbox');
    await sleep(1000);
    start('trayer', ['--edge', 'top', '--align', 'right', '--widthtype', 'pixel', '--width', '100', '--height', '28'], wmEnv, 'trayer');
    const second = await launch(wmEnv);
    await waitFor('the shortcut line', () => second.output.includes('kalvo: atalho ⌥Espaço indisponível: '));
    assert.match(second.output, /kalvo: atalho ⌥Espaço indisponível: BadAccess \(tecla já em uso por outra aplicação\)\n/);
    assert.equal(second.exitCode, null, 'everything else goes on');
  });

  scenario('no tray at all: the icon has nowhere to appear and says why', async () => {
    const env = await desktop();
    const app = start(binary, ['--hidden'], env, 'kalvo');
    await waitFor('the tray line', () => app.output.includes('kalvo: sem ícone na bandeja: '));
    assert.match(app.output, /kalvo: sem ícone na bandeja: nenhuma bandeja do sistema disponível\n/);
    // A hidden start without an icon still shows the main window.
    await waitFor('the main window', () => {
      const id = windowOfWidth(env, 1440);
      return id && geometry(env, id).mapped;
    });
  });
}

process.on('exit', () => {
  for (const child of children) if (child.exitCode === null) child.kill('SIGKILL');
  for (const dir of homes) rmSync(dir, { recursive: true, force: true });
});
