// The local engine from the main page: the stand-in answers ACP through agent_send and
// "kalvo-agent-line", and quitting the app kills and reaps it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { startApp } from './app.mjs';
import { childrenOf, processExists, standInEngine, startDesktop, waitFor } from './desktop.mjs';

describe('the engine relay in the shell', () => {
  let desktop;
  let app;
  before(async () => {
    desktop = await startDesktop({ name: 'engine' });
    app = await startApp(desktop);
    await app.windows();
  });
  after(async () => {
    await app?.stop();
    await desktop?.stop();
  });

  test('initialize and session/new go out with agent_send and come back as kalvo-agent-line; SIGTERM leaves no engine behind', async () => {
    await app.in('main');
    const listening = await app.session.executeAsync(
      `const done = arguments[0];
       window.__lines = [];
       window.__KALVO__.listen('kalvo-agent-line', (e) => window.__lines.push(e.payload))
         .then(() => window.__KALVO__.invoke('agent_start'))
         .then(() => done('ok'), (e) => done(String(e)));`,
    );
    assert.equal(listening, 'ok');
    const send = (message) => app.invoke('main', 'agent_send', { line: JSON.stringify(message) });
    const answer = (id) =>
      waitFor(`the answer to ${id}`, async () => {
        const lines = await app.session.execute('return window.__lines');
        return lines.map((line) => JSON.parse(line)).find((m) => m.id === id && !m.method);
      }, { timeout: 30000 });

    assert.deepEqual(await send({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { protocolVersion: 1, clientInfo: { name: 'kalvo-app' }, clientCapabilities: {} } }), { ok: null });
    const init = await answer(1);
    assert.equal(init.result.protocolVersion, 1, JSON.stringify(init));
    assert.deepEqual(await send({ jsonrpc: '2.0', id: 2, method: 'session/new', params: { cwd: desktop.dirs.home, mcpServers: [] } }), { ok: null });
    const session = await answer(2);
    assert.equal(typeof session.result.sessionId, 'string', JSON.stringify(session));

    const appPid = app.pid();
    assert.ok(appPid, 'the app process');
    const engine = childrenOf(appPid).find((p) => p.cmdline.some((arg) => arg === standInEngine));
    assert.ok(engine, `the engine is the app's child: ${JSON.stringify(childrenOf(appPid))}`);
    process.kill(appPid, 'SIGTERM');
    await waitFor('the app to end', () => !childrenOf(app.driver.child.pid).some((p) => p.pid === appPid && p.state !== 'Z'));
    // Neither a zombie nor an orphan: the pid is gone from /proc.
    assert.equal(processExists(engine.pid), false);
  });
});
