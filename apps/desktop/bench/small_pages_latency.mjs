// From the input to the moment the X screen shows each small window in its new state, in the
// real shell under Xvfb with openbox, xcompmgr and trayer, against the stand-in service, while
// another application held the focus: tray icon click → panel painted (goal < 100 ms median),
// Alt+Space → quick window painted with the caret in its text area (goal < 70 ms median,
// < 150 ms slowest, first show < 300 ms), notify → new toast painted in full (goal < 80 ms
// median, < 200 ms slowest). The clock starts when the key or click reaches the X server (the
// page's call for notify) and stops at the first grab of the screen from which the window's
// area shows, unchanged, the state it settles in (x_screen.mjs): a stale frame, an unpainted
// block or a card cut short keeps it running. The quick window's goals are read from the first
// grab that shows its new card with the caret in the text area (its entry's brightening still
// counts as the card). The first show after start is reported apart, and beside it the time
// from which every pixel is within 24/255 of that state (a fade's tail).
// Run: scripts/netns-run.sh node apps/desktop/bench/small_pages_latency.mjs [rounds] [tray|quick|toast…]
// (after scripts/build.sh); naming surfaces measures only those.
import { setTimeout as sleep } from "node:timers/promises";

import { startApp } from "../tests/e2e/app.mjs";
import { geometry, startDesktop, waitFor, windowOfWidth } from "../tests/e2e/desktop.mjs";
import { signInApp, startStandIn } from "../tests/e2e/service.mjs";
import { embeddedIcon } from "../tests/e2e/tray.mjs";
import { startInput } from "./x_input.mjs";
import { startScreen } from "./x_screen.mjs";

const cli = process.argv.slice(2);
const rounds = Math.max(10, Number(cli.find((a) => /^\d+$/.test(a)) ?? 10));
const only = cli.filter((a) => !/^\d+$/.test(a));
const WATCH_MS = 4000; // long enough to see the window settle, a caret blink and its marks moving included
const [W, H] = [1280, 800];

const median = (list) => {
  const s = [...list].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const desktop = await startDesktop({ name: "small-pages-bench", screen: `${W}x${H}`, openbox: "bare", tray: "trayer" });
const input = startInput(desktop.env);
const screen = startScreen(desktop.env);
let app;
let service;
let other;
try {
  service = await startStandIn();
  app = await startApp(desktop, { args: ["--hidden"] });
  await app.windows();
  await signInApp(app, service);
  // Another application, which holds the focus before each summon.
  other = desktop.spawn("xmessage", ["-geometry", "400x200+40+500", "outra aplicação"]);
  const otherId = await waitFor(
    "the other application",
    async () => (await desktop.x("xdotool", ["search", "--name", "^xmessage$"])).stdout.trim().split("\n")[0],
  );
  const win = {
    tray: await windowOfWidth(desktop, 372),
    toast: await windowOfWidth(desktop, 392),
    quick: await windowOfWidth(desktop, 680),
  };
  const shownState = (id, state) =>
    waitFor(`window ${id} ${state ? "shown" : "hidden"}`, async () => (await geometry(desktop, id)).mapped === state);
  const focusOther = async () => {
    await desktop.x("xdotool", ["windowactivate", "--sync", otherId]);
    await waitFor(
      "the other application focused",
      async () => (await desktop.x("xdotool", ["getwindowfocus"])).stdout.trim() === String(Number(otherId)),
    );
  };
  await sleep(2000); // the pages' first loads settle

  const [, areaX, areaY, areaWidth, areaHeight] = /= (\d+), (\d+), (\d+), (\d+)/
    .exec((await desktop.x("xprop", ["-root", "_NET_WORKAREA"])).stdout)
    .map(Number);
  // The window comes up centred at the height its page last had: the whole column it may take.
  const quickArea = { x: areaX + Math.trunc((areaWidth - 680) / 2), y: areaY, width: 680, height: areaHeight };
  const icon = await embeddedIcon(desktop);
  const panelX = Math.min(W - 372 - 6, Math.max(6, Math.round(icon.x + icon.width / 2 - 186)));
  const panelArea = { x: panelX, y: icon.y + icon.height, width: 372, height: Math.min(680, H - icon.y - icon.height) };
  const toastArea = { x: W - 392 - 10, y: 34, width: 392, height: 560 };

  // Watches `area` from before `act` until the window settles: input → shown, in ms.
  const measure = async (area, act) => {
    const { result } = await screen.watch(area, WATCH_MS);
    const t0 = await act();
    const seen = await result;
    // Still changing at the end of the watch (a stale frame that a blink repaints late): the
    // round counts as the whole watch rather than ending the run.
    if (!seen.settled) return { ms: WATCH_MS, near: WATCH_MS, lit: WATCH_MS };
    return { ms: seen.shown - t0, near: seen.near - t0, lit: seen.lit === null ? WATCH_MS : seen.lit - t0 };
  };

  async function trayOnce() {
    await focusOther();
    await sleep(400); // past the click debounce of an earlier hide
    const seen = await measure(panelArea, () => input.click(icon.x + (icon.width >> 1), icon.y + (icon.height >> 1)));
    await focusOther(); // the panel hides on losing the focus
    await shownState(win.tray, false);
    return seen;
  }
  // Stops at what the user waits for: the new empty card on screen with the caret blinking in
  // its text area, which the view draws only once the window and the text area have the focus.
  // The card's entry brightens it for 0.2 s after that; its frames count as the card.
  async function quickOnce() {
    await focusOther();
    await shownState(win.quick, false);
    const seen = await measure(quickArea, () => input.key("Alt_L", "space"));
    if (seen.lit === WATCH_MS) throw new Error("no caret came up in the quick window");
    return seen;
  }
  async function toastOnce() {
    await app.in("main");
    const seen = await measure(toastArea, () =>
      app.session.execute(
        `const t0 = performance.timeOrigin + performance.now();
         window.__KALVO__.invoke('notify', { title: 'A Rita respondeu', body: 'Terminei a comparação dos fornecedores.', botId: 'b_rita', meta: { kind: 'message' } });
         return t0;`,
      ),
    );
    await app.in("toast");
    await app.session.execute('document.querySelector("button[aria-label=Fechar]").click()');
    await shownState(win.toast, false);
    return seen;
  }

  const surfaces = [
    ["tray", "tray icon click → panel painted", trayOnce, "goal < 100 ms median"],
    [
      "quick",
      "Alt+Space → quick window painted, caret in its text area",
      quickOnce,
      "goals < 70 ms median, < 150 ms slowest, first < 300 ms",
    ],
    ["toast", "notify → new toast painted in full", toastOnce, "goals < 80 ms median, < 200 ms slowest"],
  ].filter(([key]) => only.length === 0 || only.includes(key));
  const figures = (first, later) =>
    `first show ${first.toFixed(0)} ms; ${rounds} later shows median ${median(later).toFixed(0)} ms, slowest ${Math.max(...later).toFixed(0)} ms [${later.map((v) => v.toFixed(0)).join(" ")}]`;
  for (const [key, name, once, goals] of surfaces) {
    const first = await once();
    await once(); // warm-up
    const later = [];
    for (let i = 0; i < rounds; i += 1) later.push(await once());
    console.log(`${name} (${goals})`);
    if (key === "quick")
      console.log(
        `  card and caret on screen: ${figures(
          first.lit,
          later.map((r) => r.lit),
        )}`,
      );
    console.log(
      `  settled: ${figures(
        first.ms,
        later.map((r) => r.ms),
      )}`,
    );
    // The last steps of an entry's fade differ from the settled frame by less than the eye sees.
    console.log(
      `  within 24/255 of settled: ${figures(
        first.near,
        later.map((r) => r.near),
      )}`,
    );
  }
} finally {
  input.stop();
  screen.stop();
  other?.kill();
  await app?.stop();
  await desktop.stop();
  await service?.close();
}
