import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LINK_TICKET_TTL_MS } from '../src/link/credentials.js';
import { DROPPED, NOT_CONNECTED } from '../src/link/machine.js';
import { useService } from './helpers.js';
import { client, clientUrl, closePeer, deviceNotices, machine, messages, next, openUrl, send, settle, waitFor } from './linkPeers.js';

const svc = useService();

const credential = async () => (await svc.control('link/credential')).json.credential;
let deviceCount = 0;
/** A connected machine with a fresh id, and a signed-in user. */
async function setup(query = {}) {
  const device = query.device ?? `maquina-${++deviceCount}`;
  const agent = await machine(svc, await credential(), { device, name: 'Portátil', platform: 'linux', version: '0.4.2-standin', cwd: '/home/ana/loja', ...query });
  assert.ok(agent.ws, `machine refused: ${agent.refused}`);
  return { device, agent, token: await svc.login() };
}

test('the machine list, tickets and both sockets want their credentials', async () => {
  assert.equal((await svc.call('GET', '/link/devices')).status, 401);
  assert.equal((await svc.call('POST', '/link/ticket')).status, 401);
  for (const bad of [null, 'inventada']) assert.equal((await machine(svc, bad, { device: 'x-1' })).refused, 401);
  const { device, token } = await setup();
  assert.equal((await openUrl(clientUrl(svc, 'inventado', device))).refused, 401);
  const { ticket } = (await svc.call('POST', '/link/ticket', { token })).json;
  assert.equal((await openUrl(clientUrl(svc, ticket, 'nao-existe'))).refused, 404);
  const cred = await credential();
  for (const query of [{}, { device: 'a\u0000b' }, { device: 'x'.repeat(201) }]) assert.equal((await machine(svc, cred, query)).refused, 400);
});

test('a ticket opens one socket, and only before it expires', async (t) => {
  const { device, token } = await setup();
  const { ticket } = (await svc.call('POST', '/link/ticket', { token })).json;
  const first = await openUrl(clientUrl(svc, ticket, device));
  assert.ok(first.ws);
  assert.equal((await openUrl(clientUrl(svc, ticket, device))).refused, 401);
  const late = (await svc.call('POST', '/link/ticket', { token })).json.ticket;
  const now = Date.now();
  t.mock.method(Date, 'now', () => now + LINK_TICKET_TTL_MS + 1);
  assert.equal((await openUrl(clientUrl(svc, late, device))).refused, 401);
  t.mock.restoreAll();
  await closePeer(first);
});

test('a machine whose id has a slash and a space is listed and reached, and answers ping', async () => {
  const { device, agent, token } = await setup({ device: 'oficina/mesa 2' });
  const { devices } = (await svc.call('GET', '/link/devices', { token })).json;
  const listed = devices.find((d) => d.id === device);
  assert.deepEqual({ ...listed, firstSeen: 0, lastSeen: 0 }, {
    id: 'oficina/mesa 2', name: 'Portátil', platform: 'linux', version: '0.4.2-standin', cwd: '/home/ana/loja',
    firstSeen: 0, lastSeen: 0, online: true, clients: 0,
  });
  const app = await client(svc, token, device);
  const [first] = await waitFor(() => deviceNotices(app).length && deviceNotices(app), 'the device record');
  assert.equal(first.id, device);
  assert.equal(first.online, true);
  assert.equal(first.clients, 1);
  send(app, 'ping');
  await waitFor(() => app.texts.includes('pong'), 'pong');
  send(app, { jsonrpc: '2.0', id: 7, method: 'initialize', params: { protocolVersion: 1 } });
  const asked = await next(agent, (m) => m.method === 'initialize');
  send(agent, { jsonrpc: '2.0', id: asked.id, result: { protocolVersion: 1 } });
  assert.deepEqual(await next(app, (m) => m.result), { jsonrpc: '2.0', id: 7, result: { protocolVersion: 1 } });
  await closePeer(app);
  await closePeer(agent);
});

test('two clients on one machine: own answers, shared notifications, and an agent request answered once', async () => {
  const { device, agent, token } = await setup();
  const a = await client(svc, token, device);
  const b = await client(svc, token, device);
  await waitFor(() => deviceNotices(a).some((d) => d.clients === 2), 'two clients');

  // Both use id 1; the agent sees two different ids and each answer goes home under id 1.
  send(a, { jsonrpc: '2.0', id: 1, method: 'session/list', params: { who: 'a' } });
  send(b, { jsonrpc: '2.0', id: 1, method: 'session/list', params: { who: 'b' } });
  await waitFor(() => messages(agent).filter((m) => m.method === 'session/list').length === 2, 'both requests');
  const asked = messages(agent).filter((m) => m.method === 'session/list');
  assert.notEqual(asked[0].id, asked[1].id);
  for (const request of asked) send(agent, { jsonrpc: '2.0', id: request.id, result: { who: request.params.who } });
  assert.deepEqual((await next(a, (m) => m.result)).result, { who: 'a' });
  assert.deepEqual((await next(b, (m) => m.result)).result, { who: 'b' });
  assert.equal(messages(a).filter((m) => m.result).length, 1);

  const update = { jsonrpc: '2.0', method: 'session/update', params: { sessionId: 's1', update: { sessionUpdate: 'agent_message_chunk' } } };
  send(agent, update);
  for (const peer of [a, b]) assert.deepEqual(await next(peer, (m) => m.method === 'session/update'), update);

  // The agent asks; A answers first, B is told and its late answer goes nowhere.
  send(agent, { jsonrpc: '2.0', id: 0, method: 'session/request_permission', params: { sessionId: 's1' } });
  const toA = await next(a, (m) => m.method === 'session/request_permission');
  const toB = await next(b, (m) => m.method === 'session/request_permission');
  assert.equal(toA.id, toB.id);
  const late = await client(svc, token, device);
  assert.equal((await next(late, (m) => m.method === 'session/request_permission')).id, toA.id);
  send(a, { jsonrpc: '2.0', id: toA.id, result: { outcome: { outcome: 'selected', optionId: 'permitir' } } });
  const resolved = { jsonrpc: '2.0', method: '_kalvo/link/request_resolved', params: { id: toA.id } };
  for (const peer of [b, late]) assert.deepEqual(await next(peer, (m) => m.method === '_kalvo/link/request_resolved'), resolved);
  send(b, { jsonrpc: '2.0', id: toB.id, result: { outcome: { outcome: 'cancelled' } } });
  await settle();
  const answers = messages(agent).filter((m) => m.id === 0 && !m.method);
  assert.deepEqual(answers, [{ jsonrpc: '2.0', id: 0, result: { outcome: { outcome: 'selected', optionId: 'permitir' } } }]);
  assert.ok(!messages(a).some((m) => m.method === '_kalvo/link/request_resolved'));
  for (const peer of [a, b, late, agent]) await closePeer(peer);
});

test('a session replayed for one client’s load reaches that client alone', async () => {
  const { device, agent, token } = await setup();
  const a = await client(svc, token, device);
  const b = await client(svc, token, device);
  await waitFor(() => deviceNotices(b).some((d) => d.clients === 2), 'two clients');
  const updateOf = (sessionId, text) => ({ jsonrpc: '2.0', method: 'session/update', params: { sessionId, update: { sessionUpdate: 'agent_message_chunk', content: { type: 'text', text } } } });
  send(a, { jsonrpc: '2.0', id: 3, method: 'session/load', params: { sessionId: 's1', cwd: '/', mcpServers: [] } });
  const load = await next(agent, (m) => m.method === 'session/load');
  send(agent, updateOf('s1', 'historia'));
  send(agent, updateOf('s2', 'outra sessao'));
  send(agent, { jsonrpc: '2.0', id: load.id, result: {} });
  send(agent, updateOf('s1', 'ao vivo'));
  await next(b, (m) => m.params?.update?.content?.text === 'ao vivo');
  const texts = (peer) => messages(peer).filter((m) => m.method === 'session/update').map((m) => m.params.update.content.text);
  assert.deepEqual(texts(a), ['historia', 'outra sessao', 'ao vivo']);
  assert.deepEqual(texts(b), ['outra sessao', 'ao vivo']);
  for (const peer of [a, b, agent]) await closePeer(peer);
});

test('a machine taken offline and back, and one that drops, tell their clients', async () => {
  const { device, agent, token } = await setup();
  const app = await client(svc, token, device);
  await waitFor(() => deviceNotices(app).length, 'the device record');
  send(app, { jsonrpc: '2.0', id: 1, method: 'session/prompt', params: {} });
  await next(agent, (m) => m.method === 'session/prompt');
  send(agent, { jsonrpc: '2.0', id: 5, method: 'session/request_permission', params: {} });
  const ask = await next(app, (m) => m.method === 'session/request_permission');

  assert.equal((await svc.control('link/machine', { device, online: false })).json.device.online, false);
  await waitFor(() => deviceNotices(app).at(-1).online === false, 'offline');
  assert.deepEqual((await next(app, (m) => m.id === 1)).error, { code: -32000, message: DROPPED });
  assert.deepEqual((await next(app, (m) => m.method === '_kalvo/link/request_resolved')).params, { id: ask.id });
  assert.deepEqual((await next(agent, (m) => m.id === 5 && m.error)).error, { code: -32000, message: DROPPED });
  const from = app.texts.length;
  send(app, { jsonrpc: '2.0', id: 2, method: 'session/list', params: {} });
  assert.deepEqual((await next(app, (m) => m.id === 2, from)).error, { code: -32000, message: NOT_CONNECTED });
  send(agent, { jsonrpc: '2.0', method: 'session/update', params: { sessionId: 's', update: {} } });
  const { devices } = (await svc.call('GET', '/link/devices', { token })).json;
  assert.equal(devices.find((d) => d.id === device).online, false);

  await svc.control('link/machine', { device, online: true });
  await waitFor(() => deviceNotices(app).at(-1).online === true, 'back online');
  assert.ok(!messages(app, from).some((m) => m.method === 'session/update'));
  assert.equal((await svc.control('link/machine', { device: 'nenhuma', online: true })).status, 404);

  await closePeer(agent);
  await waitFor(() => deviceNotices(app).at(-1).online === false, 'the machine gone');
  const again = await machine(svc, await credential(), { device });
  await waitFor(() => deviceNotices(app).at(-1).online === true, 'the machine back');
  await closePeer(app);
  await closePeer(again);
});

test('frames that are not JSON-RPC go nowhere and break nothing', async () => {
  const { device, agent, token } = await setup();
  const app = await client(svc, token, device);
  await waitFor(() => deviceNotices(app).length, 'the device record');
  const fromApp = app.texts.length;
  for (const junk of ['isto não é JSON', '[1,2]', 'null', '{}', '"texto"', '{"id":null,"result":1}', '{"id":99,"result":1}']) {
    send(app, junk);
    send(agent, junk);
  }
  app.ws.send(Buffer.from([1, 2, 3]));
  await settle();
  assert.deepEqual(agent.texts, []);
  assert.deepEqual(app.texts.slice(fromApp), []);
  // Ids of any JSON type come back as they were sent.
  const ids = ['texto', 0, 2.5, { a: [1] }, true];
  for (const id of ids) send(app, { jsonrpc: '2.0', id, method: 'x', params: {} });
  const asked = await waitFor(() => {
    const seen = messages(agent).filter((m) => m.method === 'x');
    return seen.length === ids.length && seen;
  }, 'every request');
  for (const request of asked) send(agent, { jsonrpc: '2.0', id: request.id, result: 'ok' });
  const answered = await waitFor(() => {
    const seen = messages(app).filter((m) => m.result === 'ok');
    return seen.length === ids.length && seen;
  }, 'every answer');
  assert.deepEqual(answered.map((m) => m.id), ids);
  for (const peer of [app, agent]) await closePeer(peer);
});

test('reset signs clients out and keeps connected machines', async () => {
  const { device, agent, token } = await setup();
  const app = await client(svc, token, device);
  await waitFor(() => deviceNotices(app).length, 'the device record');
  await svc.control('reset');
  await waitFor(() => app.closed !== null, 'the client closed');
  const { devices } = (await svc.call('GET', '/link/devices', { token: await svc.login() })).json;
  assert.ok(devices.some((d) => d.id === device));
  assert.ok(devices.every((d) => d.online), 'machines that had gone are forgotten');
  await closePeer(agent);
});

test('odd rows a test lists come after the machines as given, until a reset', async () => {
  const { device, token } = await setup();
  const name = '<b>x</b>\u202e'.repeat(300_000);
  const rows = [{ id: device, name: 'Outra vez', online: true }, { id: '', name, online: true }];
  assert.deepEqual((await svc.control('link/listing', { devices: rows })).json, { ok: true, listed: 2 });
  const listed = async (bearer = token) => (await svc.call('GET', '/link/devices', { token: bearer })).json.devices;
  const devices = await listed();
  assert.deepEqual(devices.slice(-2), rows);
  assert.equal(devices.filter((d) => d.id === device).length, 2);
  // only listed: the hub has no such machine to reach
  const { ticket } = (await svc.call('POST', '/link/ticket', { token })).json;
  assert.equal((await openUrl(clientUrl(svc, ticket, ''))).refused, 404);
  for (const bad of [{}, { devices: [1] }, { devices: [null] }, { devices: [[]] }]) assert.equal((await svc.control('link/listing', bad)).status, 400);

  await svc.control('reset');
  const after = await listed(await svc.login());
  assert.ok(!after.some((d) => d.id === '' || d.name === 'Outra vez'), JSON.stringify(after));
});
