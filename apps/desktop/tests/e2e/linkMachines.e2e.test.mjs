// Link machines in the real shell's main screen, with the stand-in engine as KALVO_BIN: this
// computer heads the side list and its watcher starts the engine; a permission request of the
// watched machine becomes a shell toast only while the user is not looking at that machine.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { childrenOf, geometry, requestClose, standInEngine, waitFor, windowOfWidth } from "./desktop.mjs";
import { signInMain } from "./service.mjs";
import { shellSuite } from "./shellSuite.mjs";

// The machine rows of the side list as [name, status].
const ROWS = `return [...document.querySelectorAll('[aria-labelledby="sidebar-machines"] li button')]
  .map((b) => [...b.querySelectorAll('span.block')].map((s) => s.textContent))
  .filter((r) => r.length === 2);`;

// Tones played by the page, read from a stand-in audio context (a test machine has no sound card).
const FAKE_AUDIO = `window.__tones = [];
  const param = () => ({ value: 0, setValueAtTime() {}, linearRampToValueAtTime() {}, exponentialRampToValueAtTime() {} });
  window.AudioContext = class {
    state = 'running'; currentTime = 0; destination = {};
    resume() { return Promise.resolve(); }
    createGain() { return { gain: param(), connect: (n) => n }; }
    createOscillator() {
      const osc = { type: '', frequency: param(), connect: (n) => n, stop() {}, start: () => window.__tones.push(osc.frequency.value) };
      return osc;
    }
  };`;

describe("Link machines in the main screen of the shell", () => {
  let desktop;
  let app;
  let mainWindow;
  let asked = 0;

  const rows = async () => {
    await app.in("main");
    return app.session.execute(ROWS);
  };
  const toasts = () => app.toasts();
  const tones = async () => {
    await app.in("main");
    return app.session.execute("return window.__tones");
  };
  const mainShown = async () => (await geometry(desktop, mainWindow)).mapped;
  const engines = () => childrenOf(app.pid()).filter((p) => p.cmdline.includes(standInEngine) && p.state !== "Z");

  // A turn that asks for a permission, started on this computer's engine as if from its
  // terminal: the page's watcher sees the request come in over the engine's lines.
  async function askPermission() {
    await app.in("main");
    const n = ++asked;
    await app.session.executeAsync(
      `const [n, cwd, done] = arguments;
       const host = window.__KALVO__;
       const send = (msg) => host.invoke('agent_send', { line: JSON.stringify({ jsonrpc: '2.0', ...msg }) });
       host.listen('kalvo-agent-line', (e) => {
         const msg = JSON.parse(e.payload);
         if (msg.id === 'e2e-new-' + n && msg.result) {
           send({ id: 'e2e-prompt-' + n, method: 'session/prompt', params: { sessionId: msg.result.sessionId, prompt: [{ type: 'text', text: 'editar o ficheiro' }] } });
         }
         if (msg.method === 'session/request_permission') window.__asked = (window.__asked ?? 0) + 1;
       }).then(() => send({ id: 'e2e-new-' + n, method: 'session/new', params: { cwd, mcpServers: [] } })).then(() => done(true));`,
      [n, desktop.dirs.home],
    );
    await waitFor(`permission request ${n}`, () => app.session.execute("return (window.__asked ?? 0) >= arguments[0]", [n]));
  }

  shellSuite({ desktop: { name: "link-machines", tray: "xfce4-panel" }, standIn: true }, async (shell) => {
    ({ desktop, app } = shell);
    mainWindow = await waitFor("the main window", () => windowOfWidth(desktop, 1440));
    await app.recordToasts();
    await signInMain(app);
    await app.in("main");
    await app.session.execute(FAKE_AUDIO);
  });

  test('"Este computador" heads the side list, goes online and its watcher starts the engine', async () => {
    const listed = await waitFor("this computer online", async () => {
      const r = await rows();
      return r[0]?.[1] === "Ligada" && r;
    });
    assert.deepEqual(listed[0], ["Este computador", "Ligada"]);
    await waitFor("the engine started by the watcher", () => engines().length === 1);
  });

  test("with the main window hidden, a permission request raises a toast through the shell", async () => {
    await requestClose(desktop, mainWindow);
    await waitFor("the main window to hide", async () => !(await mainShown()));
    const before = (await toasts()).length;
    await askPermission();
    const toast = await waitFor("the toast", async () => (await toasts())[before]);
    assert.equal(toast.title, "Este computador precisa de ti");
    assert.match(toast.body, /^Editar /);
    assert.equal(toast.kind, "info");
    assert.equal(toast.botId, null);
    await waitFor("the approval tone", async () => (await tones()).join() === "523,784");
    await waitFor("the row waiting", async () => (await rows())[0]?.[1] === "À espera de ti");
  });

  test("looking at that machine with the window focused, a request plays its tone and raises no toast", async () => {
    await app.invoke("main", "tray_action", { id: "open" });
    await waitFor("the main page to have the focus", () =>
      app.session.execute('return document.visibilityState === "visible" && document.hasFocus()'),
    );
    await app.session.execute(`document.querySelector('[aria-labelledby="sidebar-machines"] li button').click()`);
    await waitFor("its workspace", () =>
      app.session.execute('return document.querySelector("main h1")?.textContent === "Este computador"'),
    );
    // the tone of a kind is held back for 2 s after the last one
    await sleep(2100);
    const before = (await toasts()).length;
    await askPermission();
    await waitFor("the approval tone again", async () => (await tones()).join() === "523,784,523,784");
    await sleep(1000);
    assert.equal((await toasts()).length, before);
  });
});
