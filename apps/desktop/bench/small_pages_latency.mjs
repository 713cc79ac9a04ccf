// From the input to the first frame that shows each small window's data, in the real shell
// under Xvfb with openbox and trayer, against the stand-in service: tray icon click → panel
// with the team (goal < 150 ms), Alt+Space → quick window with the caret in its text area
// (goal < 100 ms), notify → toast card painted (goal < 100 ms), beside open_main → the main
// page's agent list. The first show of each window after start is reported apart from the
// median of the later ones. Times: the input side takes Date.now() before it acts; the page
// side the wall-clock time of the first animation frame with the data, both in milliseconds.
// Run: netns-run node apps/desktop/bench/small_pages_latency.mjs [rounds]  (after scripts/build.sh)
import { setTimeout as sleep } from 'node:timers/promises';

import { startApp } from '../tests/e2e/app.mjs';
import { geometry, startDesktop, waitFor, windowOfWidth } from '../tests/e2e/desktop.mjs';
import { signInApp, startStandIn } from '../tests/e2e/service.mjs';
import { embeddedIcon } from '../tests/e2e/tray.mjs';

const rounds = Number(process.argv[2] ?? 10);

// Installed in a window: on `event`, marks the first frame where `ready()` holds.
const probe = (event, ready) => `
  window.__marks = [];
  const ready = ${ready};
  window.__KALVO__.listen(${JSON.stringify(event)}, () => {
    const frame = () => (ready() ? window.__marks.push(performance.timeOrigin + performance.now()) : requestAnimationFrame(frame));
    requestAnimationFrame(frame);
  });`;

// Asks the window manager to close a window (_NET_CLOSE_WINDOW), as its close button does.
const CLOSE = `
import ctypes, sys
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XInternAtom.restype = ctypes.c_ulong
d = ctypes.c_void_p(x.XOpenDisplay(None))
class Msg(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int), ('display', ctypes.c_void_p),
                ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong), ('format', ctypes.c_int), ('data', ctypes.c_long * 5), ('pad', ctypes.c_long * 12)]
m = Msg(type=33, window=int(sys.argv[1], 0), message_type=x.XInternAtom(d, b'_NET_CLOSE_WINDOW', 0), format=32)
m.data[0] = 0; m.data[1] = 2
x.XSendEvent(d, ctypes.c_ulong(x.XDefaultRootWindow(d)), 0, (1 << 19) | (1 << 20), ctypes.byref(m))
x.XFlush(d)
`;

const median = (list) => {
  const s = [...list].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const desktop = await startDesktop({ name: 'small-pages-bench', screen: '1280x800', openbox: null, tray: 'trayer' });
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

  const install = async (label, event, ready) => {
    await app.in(label);
    await app.session.execute(probe(event, ready));
  };
  await install('tray', 'kalvo-tray-show', `() => document.visibilityState === 'visible' && document.querySelectorAll("section[aria-label='A trabalhar agora'] button").length > 0`);
  await install('quick', 'kalvo-quick-show', `() => document.hasFocus() && document.activeElement?.tagName === 'TEXTAREA'`);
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
  const iconAt = [String(icon.x + (icon.width >> 1)), String(icon.y + (icon.height >> 1))];
  async function trayOnce() {
    const n = await marksOf('tray');
    await sleep(400); // past the click debounce of an earlier hide
    const t0 = Date.now();
    await x('mousemove', ...iconAt, 'click', '1');
    const t1 = await nextMark('tray', n);
    await x('key', 'Escape');
    await shownState(win.tray, false);
    return t1 - t0;
  }
  async function quickOnce() {
    const n = await marksOf('quick');
    const t0 = Date.now();
    await x('key', '--clearmodifiers', 'alt+space');
    const t1 = await nextMark('quick', n);
    await x('key', 'Escape');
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
    await desktop.x('python3', ['-c', CLOSE, win.main]);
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
  await app?.stop();
  await desktop.stop();
  await service?.close();
}
