import assert from 'node:assert/strict';
import { once } from 'node:events';
import { test } from 'node:test';
import WebSocket from 'ws';
import { TICKET_TTL_MS } from '../src/live/live.js';
import { useService } from './helpers.js';

const svc = useService();

const ticket = async (token) => (await svc.call('POST', '/live/ticket', { token })).json.ticket;
const socketUrl = (t) => `${svc.service.apiUrl.replace('http', 'ws')}/live?ticket=${t}`;

/** Opens a socket and resolves with it, or with the HTTP status that refused it. */
function connect(t) {
  return new Promise((resolve) => {
    const ws = new WebSocket(socketUrl(t));
    const messages = [];
    ws.on('message', (data) => messages.push(data.toString()));
    ws.once('open', () => resolve({ ws, messages }));
    ws.once('unexpected-response', (req, res) => resolve({ refused: res.statusCode }));
  });
}

const next = async (messages, match) => {
  for (let i = 0; i < 200; i++) {
    const found = messages.find(match);
    if (found) return found;
    await new Promise((r) => setTimeout(r, 5));
  }
  assert.fail('no matching live message');
};

test('a ticket opens one socket, which answers ping and carries new approvals and replies', async () => {
  const token = await svc.login();
  const t = await ticket(token);
  const { ws, messages } = await connect(t);
  ws.send('ping');
  assert.equal(await next(messages, (m) => m === 'pong'), 'pong');

  const made = (await svc.control('approval', { bot_id: 'b_rita', question: 'Posso comprar o relatório?' })).json;
  const os = JSON.parse(await next(messages, (m) => m.includes('"os"')));
  assert.deepEqual(os, { type: 'os', patch: { approval: made.approval } });
  assert.equal(made.approval.entity_type, 'question');
  assert.deepEqual((await svc.call('GET', '/os/approvals', { token })).json.approvals[0], made.approval);

  await svc.control('reply', { bot_id: 'b_ines', text: 'As fotos estão prontas.' });
  const bot = JSON.parse(await next(messages, (m) => m.includes('"bot"')));
  assert.equal(bot.patch.id, 'b_ines');
  assert.equal(bot.patch.last_message, 'As fotos estão prontas.');
  const message = JSON.parse(await next(messages, (m) => m.includes('"message"')));
  assert.equal(message.patch.message.content, 'As fotos estão prontas.');

  assert.equal((await connect(t)).refused, 401);
  ws.close();
  await once(ws, 'close');
});

test('tickets need a session, expire, and only open /live', async (t) => {
  assert.equal((await svc.call('POST', '/live/ticket')).status, 401);
  assert.equal((await connect('inventado')).refused, 401);
  const token = await svc.login();
  const late = await ticket(token);
  const now = Date.now();
  t.mock.method(Date, 'now', () => now + TICKET_TTL_MS + 1);
  assert.equal((await connect(late)).refused, 401);
  t.mock.restoreAll();
  const other = await ticket(token);
  const wrongPath = await new Promise((resolve) => {
    const ws = new WebSocket(`${svc.service.apiUrl.replace('http', 'ws')}/outro?ticket=${other}`);
    ws.once('unexpected-response', (req, res) => resolve(res.statusCode));
  });
  assert.equal(wrongPath, 404);
});

test('a push ticket decides its approval once, without a session', async () => {
  const { approval, push_ticket } = (await svc.control('approval', { title: 'Enviar a fatura' })).json;
  const decide = (ticketText, decision) => svc.call('POST', '/push/decision', { body: { ticket: ticketText, decision } });
  assert.equal((await decide(push_ticket, 'talvez')).status, 400);
  assert.equal((await decide(push_ticket, 'approve')).status, 204);
  assert.equal((await decide(push_ticket, 'reject')).status, 400);
  const token = await svc.login();
  const stored = (await svc.call('GET', '/os/approvals', { token })).json.approvals.find((a) => a.id === approval.id);
  assert.equal(stored.status, 'approved');
});
