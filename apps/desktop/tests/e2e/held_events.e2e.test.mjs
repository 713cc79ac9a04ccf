// Events sent to a page that has not listened yet wait for it: once it listens it takes, in
// order, those it listens to, and the rest are dropped. A toast no page can take becomes a
// system notification, at once when no page listens and later when the pages that held it
// drop it.
import assert from 'node:assert/strict';
import { after, afterEach, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { startApp } from './app.mjs';
import { geometry, startDesktop, waitFor, windowOfWidth } from './desktop.mjs';

// The Notify calls that reach the notification daemon, by title and body.
function watchNotifications(desktop) {
  const monitor = desktop.spawn('dbus-monitor', ['--session', "interface='org.freedesktop.Notifications',member='Notify'"]);
  return () =>
    monitor.output
      .split(/^method call/m)
      .slice(1)
      .map((call) => [...call.matchAll(/^\s+string "(.*)"$/gm)].map((m) => m[1]))
      .map((strings) => ({ title: strings[2], body: strings[3] }));
}

// Listens from inside the page, as a page's late-running script would.
const listenAll = (app, label, events) =>
  app.in(label).then(() =>
    app.session.executeAsync(
      `const [events, done] = arguments;
       window.__got = window.__got ?? [];
       Promise.all(events.map((event) => window.__KALVO__.listen(event, (e) => window.__got.push([e.event, e.payload]))))
         .then(() => done(true), (e) => done(String(e)));`,
      [events],
    ),
  );
const received = (app, label) => app.in(label).then(() => app.session.execute('return window.__got ?? []'));

describe('events for pages still starting', () => {
  let desktop;
  let app;
  afterEach(async () => {
    await app?.stop();
    await desktop?.stop();
  });

  test('held until the first listener: taken in order, the rest dropped; a held toast shows the hidden toast window again', async () => {
    desktop = await startDesktop({ name: 'held', notifications: true });
    const notifications = watchNotifications(desktop);
    app = await startApp(desktop);
    await app.windows();
    const focus = async () => (await desktop.x('xdotool', ['getwindowfocus'])).stdout.trim();
    const toast = await windowOfWidth(desktop, 392);
    const before = await focus();

    // Sent before any small page listens; the pages then listen as fast as they can, since a
    // page that listens to nothing for a few seconds after its load holds nothing more.
    assert.deepEqual(await app.invoke('main', 'event|emit_to', { target: 'quick', event: 'kalvo-quick-say', payload: 'olá' }), { ok: null });
    assert.deepEqual(await app.invoke('main', 'event|emit', { event: 'kalvo-e2e-unheard', payload: 0 }), { ok: null });
    for (const n of [1, 2]) assert.deepEqual(await app.invoke('main', 'event|emit', { event: 'kalvo-e2e', payload: { n } }), { ok: null });
    assert.deepEqual(await app.invoke('main', 'notify', { title: 'Ana', body: 'Terminei.', botId: null, meta: { id: 't1' } }), { ok: null });
    // The toast page hides its window at start, then listens.
    assert.deepEqual(await app.invoke('toast', 'toast_hide'), { ok: null });
    await waitFor('the toast window to hide', async () => !(await geometry(desktop, toast)).mapped);
    assert.equal(await listenAll(app, 'toast', ['kalvo-toast']), true);
    assert.equal(await listenAll(app, 'quick', ['kalvo-quick-say', 'kalvo-e2e']), true);

    // The held toast reached the page and showed its window again, without the focus.
    const [[event, payload]] = await waitFor('the held toast', async () => {
      const list = await received(app, 'toast');
      return list.length && list;
    });
    assert.equal(event, 'kalvo-toast');
    assert.deepEqual([payload.title, payload.body, payload.id], ['Ana', 'Terminei.', 't1']);
    await waitFor('the toast window again', async () => (await geometry(desktop, toast)).mapped);
    assert.equal(await focus(), before);
    assert.deepEqual(notifications(), [], 'the toast page took it');

    // What the quick page listens to arrived in the order sent, the rest never.
    const got = await waitFor('the held events', async () => {
      const list = await received(app, 'quick');
      return list.length >= 3 && list;
    });
    assert.deepEqual(got, [['kalvo-quick-say', 'olá'], ['kalvo-e2e', { n: 1 }], ['kalvo-e2e', { n: 2 }]]);
    assert.equal(await listenAll(app, 'quick', ['kalvo-e2e-unheard']), true);
    await sleep(500);
    assert.equal((await received(app, 'quick')).length, 3);
  });

  test('a toast that no page listens to, and one that the starting pages held and dropped, become system notifications', async () => {
    desktop = await startDesktop({ name: 'held-lost', notifications: true });
    const notifications = watchNotifications(desktop);
    app = await startApp(desktop);
    await app.windows();
    // Held by every page still starting; none of them ever listens to toasts.
    assert.deepEqual(await app.invoke('main', 'notify', { title: 'Rui', body: 'Preciso de ti.', botId: null, meta: null }), { ok: null });
    assert.deepEqual(notifications(), []);
    await waitFor('the dropped toast as a notification', () => notifications().length === 1, { timeout: 12000 });
    assert.deepEqual(notifications(), [{ title: 'Rui', body: 'Preciso de ti.' }]);

    // Every page has started now, and none listens: the toast becomes a notification at once.
    assert.deepEqual(await app.invoke('main', 'notify', { title: 'Eva', body: 'Feito.', botId: 'eva', meta: null }), { ok: null });
    await waitFor('the second notification', () => notifications().length === 2, { timeout: 3000 });
    assert.deepEqual(notifications()[1], { title: 'Eva', body: 'Feito.' });
  });
});
