import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readStream, useService } from './helpers.js';
import { chunkText } from '../src/runs/replyScript.js';

const svc = useService();

test('fail-next answers the next call with exactly the odd body asked for, once', async () => {
  const token = await svc.login();
  const cases = [
    [{ status: 502, raw: '<html><body>Bad gateway</body></html>' }, 'text/html', '<html><body>Bad gateway</body></html>'],
    [{ status: 500 }, null, ''],
    [{ status: 404, body: { detail: 'sem campo error' } }, 'application/json', '{"detail":"sem campo error"}'],
    [{ status: 200, raw: true, body: 'não é JSON' }, 'text/plain', 'não é JSON'],
    [{ status: 503, raw: '{"error":', type: 'application/json' }, 'application/json', '{"error":'],
  ];
  for (const [ask, type, text] of cases) {
    assert.equal((await svc.control('fail-next', ask)).status, 200);
    const forced = await svc.call('GET', '/bots', { token });
    assert.equal(forced.status, ask.status);
    assert.equal(forced.text, text);
    if (type) assert.ok(forced.headers.get('content-type').startsWith(type), JSON.stringify(ask));
    else assert.equal(forced.headers.get('content-type'), null);
    assert.equal((await svc.call('GET', '/bots', { token })).status, 200);
  }
  assert.equal((await svc.control('fail-next', { status: 'x' })).status, 400);
});

test('fail-route keeps one route down, as an error, a dropped connection or no answer, until pass-route', async () => {
  const token = await svc.login();
  await svc.control('fail-route', { method: 'get', path: '/bots', status: 503, error: 'Serviço em manutenção.' });
  for (let i = 0; i < 2; i++) {
    const down = await svc.call('GET', '/bots', { token });
    assert.deepEqual([down.status, down.json], [503, { error: 'Serviço em manutenção.' }]);
  }
  assert.equal((await svc.call('GET', '/v1/models', { token })).status, 200);
  await svc.control('fail-route', { method: 'GET', path: '/bots', abrupt: true });
  await assert.rejects(svc.call('GET', '/bots', { token }));
  await svc.control('pass-route', { method: 'GET', path: '/bots' });
  assert.equal((await svc.call('GET', '/bots', { token })).status, 200);
  await svc.control('fail-route', { method: 'GET', path: '/bots', hang: true });
  const held = svc.call('GET', '/bots', { token });
  const waited = await Promise.race([held.then(() => 'answered', () => 'dropped'), new Promise((r) => setTimeout(r, 300, 'waiting'))]);
  assert.equal(waited, 'waiting');
  assert.equal((await svc.call('GET', '/v1/models', { token })).status, 200);
  await svc.control('pass-route', { method: 'GET', path: '/bots' });
  await assert.rejects(held);
  assert.equal((await svc.call('GET', '/bots', { token })).status, 200);
  for (const bad of [{ path: '/bots', status: 503 }, { method: 'GET', path: '/bots', status: 200 }, { method: 'GET', path: 'bots', abrupt: true }])
    assert.equal((await svc.control('fail-route', bad)).status, 400, JSON.stringify(bad));
});

test('control calls are not failed, and stay out of the request record', async () => {
  await svc.control('reset');
  const token = await svc.login();
  await svc.control('fail-next', { status: 500 });
  assert.equal((await svc.control('queue-next')).status, 200);
  assert.equal((await svc.call('GET', '/v1/models', { token })).status, 500);
  await svc.call('GET', '/v1/models', { token });
  await svc.call('GET', '/nada', { token });
  assert.deepEqual((await svc.call('GET', '/__control/requests')).json, [
    { method: 'POST', path: '/auth/login', status: 200 },
    { method: 'GET', path: '/v1/models', status: 500 },
    { method: 'GET', path: '/v1/models', status: 200 },
    { method: 'GET', path: '/nada', status: 404 },
  ]);
});

test('reset brings back the seeded data and signs everyone out', async () => {
  const token = await svc.login();
  await svc.call('POST', '/os/op', { token, body: { op: 'decide_approval', args: { id: 'ap_site', decision: 'approve' } } });
  await svc.control('reply', { bot_id: 'b_rita', text: 'Já tenho os preços.' });
  await svc.control('reset');
  assert.equal((await svc.call('GET', '/bots', { token })).status, 401);
  const fresh = await svc.login();
  const { bots, attention } = (await svc.call('GET', '/bots', { token: fresh })).json;
  assert.equal(attention, 4);
  assert.notEqual(bots.find((b) => b.id === 'b_rita').last_message, 'Já tenho os preços.');
});

test('control bodies are checked', async () => {
  const cases = [
    ['reply', { bot_id: 'b_rita' }, 400],
    ['reply', { bot_id: 'b_ninguem', text: 'x' }, 404],
    ['reply', { bot_id: 'b_rita', text: 5 }, 400],
    ['approval', { bot_id: 'b_ninguem' }, 404],
    ['approval', { question: ['?'] }, 400],
  ];
  for (const [name, body, status] of cases) assert.equal((await svc.control(name, body)).status, status, `${name} ${JSON.stringify(body)}`);
});

test('busy makes the agent work on its own: a message sent meanwhile is queued and answered after', async () => {
  await svc.control('reset');
  const token = await svc.login();
  assert.equal((await svc.control('busy', { bot_id: 'b_rita', deltas: 0 })).status, 400);
  assert.equal((await svc.control('busy', { bot_id: 'b_rita', deltas: 200 })).status, 200);
  assert.equal((await svc.control('busy', { bot_id: 'b_rita' })).status, 409);
  const sent = await svc.call('POST', '/bots/b_rita/messages', { token, body: { content: 'Ainda aí?', stream: true } });
  assert.equal(sent.status, 202);
  for (let i = 0; i < 200; i++) {
    const { json } = await svc.call('GET', '/bots/b_rita/messages', { token });
    if (json.messages.some((m) => m.role === 'assistant' && m.content.includes('Ainda aí?'))) return;
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.fail('the queued message got no reply');
});

test('long-next-run streams one reply in exactly the deltas asked, stored whole with its reasoning', async () => {
  await svc.control('reset');
  const token = await svc.login();
  assert.equal((await svc.control('long-next-run', { deltas: 0 })).status, 400);
  assert.equal((await svc.control('long-next-run', { deltas: 300 })).status, 200);
  const res = await fetch(`${svc.service.apiUrl}/bots/b_duarte/messages`, {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ content: 'Relatório longo', stream: true }),
  });
  const { events } = await readStream(res);
  const deltas = events.filter((e) => e.name === 'delta').map((e) => e.data.text);
  const done = events.at(-1);
  assert.equal(done.name, 'done');
  // "Deixa-me verificar." comes in its own few deltas before the long text
  assert.ok(deltas.join('').endsWith(done.data.message.content));
  assert.equal(deltas.length - chunkText('Deixa-me verificar.').length, 300);
  assert.match(done.data.message.content, /```js/);
  assert.equal(done.data.message.reasoning, 'A ler o pedido com atenção. Vou confirmar o que a equipa já sabe antes de responder.');
});
