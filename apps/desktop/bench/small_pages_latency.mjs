// From the input to the first frame that shows each small window's data, in the real shell
// under Xvfb with trayer (and openbox with --openbox), against the stand-in service: tray icon click → panel
// with the team (goal < 150 ms), Alt+Space → quick window with the caret in its text area
// (goal < 100 ms), notify → toast card painted (goal < 100 ms), beside open_main → the main
// page's agent list. The first show of each window after start is reported apart from the
// median of the later ones. Times: the input side is the wall-clock time at which the key or
// the click reached the X server (a command's when the page calls it); the page side the
// wall-clock time of the first animation frame with the data, both in milliseconds.
// Run: scripts/netns-run.sh node apps/desktop/bench/small_pages_latency.mjs [rounds] [--openbox]
// (after scripts/build.sh)
import { setTimeout as sleep } from 'node:timers/promises';

import { startApp } from '../tests/e2e/app.mjs';
import { geometry, requestClose, startDesktop, waitFor, windowOfWidth } from '../tests/e2e/desktop.mjs';
import { signInApp, startStandIn } from '../tests/e2e/service.mjs';
import { embeddedIcon } from '../tests/e2e/tray.mjs';
import { startInput } from './x_input.mjs';

const rounds = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) ?? 10);
const openbox = process.argv.includes('--openbox') ? 'bare' : null;

// Installed in a window: on `event`, marks the first frame where `ready(before)` holds, with
// `before` what `start()` saw as the event arrived.
const probe = (event, ready, start = '() => null') => `
  window.__marks = [];
  const ready = ${ready};
  const start = ${start};
  window.__KALVO__.listen(${JSON.stringify(event)}, () => {
    const before = start();
    const frame = () => (ready(before) ? window.__marks.push(performance.timeOrigin + performance.now()) : requestAnimationFrame(frame));
    requestAnimationFrame(frame);
  });`;

const median = (list) => {
  const s = [...list].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const desktop = await startDesktop({ name: 'small-pages-bench', screen: '1280x800', openbox, tray: 'trayer' });
const input = startInput(desktop.env);
let app;
let service;
try {
  service = await startStandIn();
  app = await startApp(desktop, { args: ['--hidden'] });
  await app.windows();
  await signInApp(app, service);
  await app.in('main');
  await app.session.navigate('kalvo://localhost/index.html');
  const win = { main: await windowOfWidth(desktop, 1440), tray: await windowOfWidth(desktop, 372), toast: await windowOfWidth(desktop, 392), quick: await windowOfWidth(desktop, 680) };
  const shownState = (id, state) => waitFor(`window ${id} ${state ? 'shown' : 'hidden'}`, async () => (await geometry(desktop, id)).mapped === state);

  const install = async (label, event, ready, start) => {
    await app.in(label);
    await app.session.execute(probe(event, ready, start));
  };
  await install('tray', 'kalvo-tray-show', `() => document.visibilityState === 'visible' && document.querySelectorAll("section[aria-label='A trabalhar agora'] button").length > 0`);
  // The text area of the card this show re-created, focused in a shown and focused window.
  await install(
    'quick',
    'kalvo-quick-show',
    `(old) => { const area = document.querySelector('textarea');
       return document.visibilityState === 'visible' && document.hasFocus() && area !== old && document.activeElement === area; }`,
    `() => document.querySelector('textarea')`,
  );
  await install('toast', 'kalvo-toast', `() => document.querySelector("button[aria-label=Fechar]") !== null`);
  await install('main', 'kalvo-window-visible', `() => document.visibilityState === 'visible' && document.querySelectorAll('li').length > 0`);
  await sleep(2000); // the pages' first loads settle

  // Waits for the next mark in a window; returns its time.
  const nextMark = async (label, count) => {
    await app.in(label);
    return waitFor(`a frame in ${label}`, async () => {
      const marks = await app.session.execute('return window.__marks');
      return marks.length > count && marks[count];
    }, { interval: 20 });
  };
  const marksOf = async (label) => {
    await app.in(label);
    return (await app.session.execute('return window.__marks')).length;
  };
  const x = (...args) => desktop.x('xdotool', args);

  const icon = await embeddedIcon(desktop);
  async function trayOnce() {
    const n = await marksOf('tray');
    await sleep(400); // past the click debounce of an earlier hide
    const t0 = await input.click(icon.x + (icon.width >> 1), icon.y + (icon.height >> 1));
    const t1 = await nextMark('tray', n);
    await app.invoke('tray', 'panel_hide');
    await shownState(win.tray, false);
    return t1 - t0;
  }
  async function quickOnce() {
    const n = await marksOf('quick');
    await x('mousemove', '640', '400'); // without a window manager the keys go where the pointer is
    const t0 = await input.key('Alt_L', 'space');
    const t1 = await nextMark('quick', n);
    await app.invoke('quick', 'quick_hide');
    await shownState(win.quick, false);
    return t1 - t0;
  }
  let toasts = 0;
  async function toastOnce() {
    const n = await marksOf('toast');
    await app.in('main');
    toasts += 1;
    const t0 = await app.session.execute(
      `const t0 = performance.timeOrigin + performance.now();
       window.__KALVO__.invoke('notify', { title: 'Aviso ' + arguments[0], body: 'Medição.', botId: 'b_rita', meta: { kind: 'message' } });
       return t0;`,
      [toasts],
    );
    const t1 = await nextMark('toast', n);
    await app.session.execute('document.querySelector("button[aria-label=Fechar]").click()');
    await shownState(win.toast, false);
    return t1 - t0;
  }
  async function mainOnce() {
    const n = await marksOf('main');
    await app.in('quick');
    const t0 = await app.session.execute(`const t0 = performance.timeOrigin + performance.now(); window.__KALVO__.invoke('open_main', { botId: null }); return t0;`);
    const t1 = await nextMark('main', n);
    // A close request on the main window with a tray icon only hides it.
    await requestClose(desktop, win.main);
    await shownState(win.main, false);
    return t1 - t0;
  }

  const surfaces = [
    ['tray icon click → panel with the team', trayOnce, 150],
    ['Alt+Space → quick window with the caret', quickOnce, 100],
    ['notify → toast card painted', toastOnce, 100],
    ['open_main → main page agent list', mainOnce, null],
  ];
  for (const [name, once, goal] of surfaces) {
    const first = await once();
    const later = [];
    for (let i = 0; i < rounds; i += 1) later.push(await once());
    const goalText = goal ? ` (goal < ${goal} ms)` : '';
    console.log(`${name}: first show ${first.toFixed(1)} ms, later shows median ${median(later).toFixed(1)} ms of ${rounds} [${later.map((v) => v.toFixed(0)).join(' ')}]${goalText}`);
  }
} finally {
  input.stop();
  await app?.stop();
  await desktop.stop();
  await service?.close();
}
