// One running instance: a second launch hands off and ends, a stale socket is replaced, the
// socket goes with the app, and a hidden launch without a tray icon still shows the main window.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';

import { appWindows, socketIdentity, startDesktop, waitFor } from './desktop.mjs';

const mainWindow = async (desktop) => (await appWindows(desktop)).find((w) => w.width === 1440 && w.height === 900);

describe('single instance', () => {
  let desktop;
  const running = [];
  const launch = (args) => {
    const child = desktop.launch(args);
    running.push(child);
    return child;
  };
  const started = async (child) => {
    await waitFor('the app to listen and show its main window', async () => {
      if (child.exitCode !== null) throw new Error(`the app ended: ${child.output}`);
      return socketIdentity(desktop.socketPath) !== null && (await mainWindow(desktop))?.mapped;
    });
  };
  const quit = async (child) => {
    child.kill('SIGTERM');
    return child.exited;
  };

  before(async () => {
    desktop = await startDesktop({ name: 'instance' });
  });
  afterEach(async () => {
    for (const child of running.splice(0)) if (child.exitCode === null) await quit(child);
  });
  after(async () => desktop?.stop());

  test('a second launch hands off, ends with 0, and the first shows its main window again', async () => {
    const first = launch([]);
    await started(first);
    const main = await mainWindow(desktop);
    await desktop.x('xdotool', ['windowminimize', '--sync', main.id]);
    await waitFor('the main window minimised', async () => !(await mainWindow(desktop)).mapped);

    const second = launch(['--hidden']);
    assert.deepEqual(await second.exited, { code: 0, signal: null });
    assert.equal(await waitFor('the main window back', async () => (await mainWindow(desktop)).mapped), true);
    assert.equal(first.exitCode, null, 'the first instance goes on');
  });

  test('SIGTERM ends the app with 0 and takes its socket file away', async () => {
    const app = launch([]);
    await started(app);
    assert.deepEqual(await quit(app), { code: 0, signal: null });
    assert.equal(socketIdentity(desktop.socketPath), null);
  });

  test('a stale socket left by a killed instance is replaced by the next launch', async () => {
    const killed = launch([]);
    await started(killed);
    killed.kill('SIGKILL');
    await killed.exited;
    const stale = socketIdentity(desktop.socketPath);
    assert.notEqual(stale, null, 'a killed instance leaves its socket behind');

    const next = launch([]);
    await started(next);
    assert.notEqual(socketIdentity(desktop.socketPath), stale, 'a new socket at the same path');
    assert.equal(next.exitCode, null, 'the new launch became the running instance');
  });

  test('a hidden launch without a tray icon still shows the main window', async () => {
    const app = launch(['--hidden']);
    await started(app);
    assert.match(app.output, /kalvo: sem ícone na bandeja: /);
  });
});
