import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useService } from './helpers.js';
import { client, closePeer, deviceNotices, machine, messages, next, send, waitFor } from './linkPeers.js';

const MiB = 1024 * 1024;
const svc = useService({ link: { credential: 'credencial-de-teste', maxFrameBytes: 11 * MiB, maxBufferedBytes: 2 * MiB, maxConnections: 3 } });

let count = 0;
async function setup() {
  const device = `limites-${++count}`;
  const agent = await machine(svc, 'credencial-de-teste', { device });
  const token = await svc.login();
  const app = await client(svc, token, device);
  await waitFor(() => deviceNotices(app).length, 'the device record');
  return { device, agent, app, token };
}

const chunk = (text) => ({ jsonrpc: '2.0', method: 'session/update', params: { sessionId: 's', update: { sessionUpdate: 'agent_message_chunk', content: { type: 'text', text } } } });

test('a 10 MB update passes both ways; a frame over the limit closes its socket', async () => {
  const { device, agent, app } = await setup();
  const big = 'a'.repeat(10 * 1000 * 1000);
  send(agent, chunk(big));
  assert.equal((await next(app, (m) => m.method === 'session/update')).params.update.content.text.length, big.length);
  send(app, { jsonrpc: '2.0', id: 1, method: 'session/prompt', params: { prompt: [{ type: 'text', text: big }] } });
  assert.equal((await next(agent, (m) => m.method === 'session/prompt')).params.prompt[0].text.length, big.length);

  send(app, 'b'.repeat(11 * MiB + 1));
  await waitFor(() => app.closed !== null, 'the client closed');
  assert.equal(app.closed, 1009);
  const other = await client(svc, await svc.login(), device);
  await waitFor(() => deviceNotices(other).length, 'the device record');
  send(agent, 'c'.repeat(11 * MiB + 1));
  await waitFor(() => deviceNotices(other).at(-1).online === false, 'the machine dropped');
  assert.equal(agent.closed, 1009);
  await closePeer(other);
});

test('an account has a bounded number of sockets', async () => {
  const { device, agent, app, token } = await setup();
  const second = await client(svc, token, device);
  assert.ok(second.ws);
  assert.equal((await client(svc, token, device)).refused, 429);
  assert.equal((await machine(svc, 'credencial-de-teste', { device: 'mais-uma' })).refused, 429);
  await closePeer(second);
  const third = await client(svc, token, device);
  assert.ok(third.ws);
  for (const peer of [third, app, agent]) await closePeer(peer);
});

test('a client that never reads is dropped; the others get everything', async () => {
  const { device, agent, app, token } = await setup();
  const stuck = await client(svc, token, device);
  await waitFor(() => deviceNotices(stuck).length, 'the device record');
  stuck.ws.pause();
  // Paced as an agent streams, so only the one that does not read falls behind.
  const piece = 'x'.repeat(256 * 1024);
  const updates = (peer) => messages(peer).filter((m) => m.method === 'session/update').length;
  for (let i = 0; i < 80; i += 2) {
    send(agent, chunk(`${i}:${piece}`));
    send(agent, chunk(`${i + 1}:${piece}`));
    await waitFor(() => updates(app) === i + 2, 'the updates so far');
  }
  stuck.ws.resume();
  await waitFor(() => stuck.closed !== null, 'the stuck client dropped');
  assert.ok(updates(stuck) < 80);
  for (const peer of [app, agent]) await closePeer(peer);
});
