import assert from 'node:assert/strict';
import { test } from 'node:test';
import { quoteOf } from '../src/runs/replyScript.js';
import { MALFORMED_EVENTS } from '../src/runs/sse.js';
import { parseSse, readStream, useService } from './helpers.js';

const svc = useService();

async function send(token, botId, body) {
  const res = await fetch(`${svc.service.apiUrl}/bots/${botId}/messages`, {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ stream: true, ...body }),
  });
  return { res, ...(res.headers.get('content-type')?.startsWith('text/event-stream') ? await readStream(res) : { json: await res.json() }) };
}

async function resume(token, botId, runId, after) {
  const res = await fetch(`${svc.service.apiUrl}/bots/${botId}/runs/${runId}/events?after=${after}`, { headers: { authorization: `Bearer ${token}` } });
  return res.ok ? readStream(res) : { status: res.status, json: await res.json() };
}

const strip = ({ seq, name, data }) => ({ seq, name, data });
const until = async (check) => {
  for (let i = 0; i < 200 && !(await check()); i++) await new Promise((r) => setTimeout(r, 10));
};

test('a streamed run sends reasoning, text, a tool step, a file and the stored reply, and replays exactly', async () => {
  const token = await svc.login();
  const { res, events } = await send(token, 'b_chefe', { content: 'Prepara o resumo da semana' });
  assert.equal(res.status, 200);
  assert.deepEqual(events.map((e) => e.seq), events.map((_, i) => i + 1));
  const names = new Set(events.map((e) => e.name));
  for (const name of ['run', 'user', 'reasoning', 'delta', 'step', 'turn', 'file', 'status', 'done']) assert.ok(names.has(name), name);
  assert.equal(events.at(-1).name, 'done');

  const lastTurn = events.slice(events.findIndex((e) => e.name === 'turn'));
  const reply = events.at(-1).data.message;
  assert.equal(lastTurn.filter((e) => e.name === 'delta').map((e) => e.data.text).join(''), reply.content);
  assert.match(reply.content, /«Prepara o resumo da semana»/);
  assert.deepEqual(JSON.parse(reply.attachments), [events.find((e) => e.name === 'file').data.attachment]);
  assert.equal(JSON.parse(reply.steps)[0].status, 'done');

  const thread = (await svc.call('GET', '/bots/b_chefe/messages?limit=2', { token })).json.messages;
  assert.deepEqual(thread, [events[1].data.message, reply]);

  const runId = events[0].data.run_id;
  for (const after of [0, 5, events.length - 1, events.length]) {
    const again = await resume(token, 'b_chefe', runId, after);
    assert.deepEqual(again.events.map(strip), events.slice(after).map(strip), `after=${after}`);
  }
  assert.equal((await resume(token, 'b_chefe', 'run_x', 0)).status, 404);
  assert.equal((await resume(token, 'b_rita', runId, 0)).status, 404);
});

test('a cut stream resumes after its last event with nothing lost or repeated', async () => {
  const token = await svc.login();
  for (const abrupt of [false, true]) {
    await svc.control('cut-next-stream', { after: 4, abrupt });
    const cut = await send(token, 'b_rita', { content: 'Compara os preços' });
    assert.equal(cut.events.length, 4);
    assert.equal(cut.broken, abrupt);
    const rest = await resume(token, 'b_rita', cut.events[0].data.run_id, 4);
    const all = [...cut.events, ...rest.events];
    assert.deepEqual(all.map((e) => e.seq), all.map((_, i) => i + 1));
    assert.equal(all.at(-1).name, 'done');
  }
  assert.equal((await svc.control('cut-next-stream', { after: 0 })).status, 400);
});

test('a send while the agent works, or after queue-next, answers 202 and still gets a reply', async () => {
  const token = await svc.login();
  const first = fetch(`${svc.service.apiUrl}/bots/b_tomas/messages`, {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ content: 'Primeiro', stream: true }),
  });
  await (await first).body.getReader().read();
  const busy = await send(token, 'b_tomas', { content: 'Segundo' });
  assert.equal(busy.res.status, 202);
  assert.deepEqual(busy.json, { queued: true });

  await svc.control('queue-next');
  const forced = await send(token, 'b_duarte', { content: 'Fica na fila' });
  assert.equal(forced.res.status, 202);

  const replies = async (botId) => (await svc.call('GET', `/bots/${botId}/messages`, { token })).json.messages.filter((m) => /«(Segundo|Fica na fila)»/.test(m.content));
  await until(async () => (await replies('b_tomas')).length && (await replies('b_duarte')).length);
  assert.equal((await replies('b_tomas')).length, 1);
  assert.equal((await replies('b_duarte')).length, 1);
});

test('refused sends say why and return the stored message when there is one', async () => {
  const token = await svc.login();
  const cases = [
    ['b_marta', { content: 'Olá' }, 409, true],
    ['b_chefe', { content: '   ' }, 400, false],
    ['b_chefe', { content: 'x', attachments: ['f_inexistente'] }, 400, false],
    ['b_chefe', { content: 'x', model: 'modelo-inventado' }, 400, false],
    ['b_ninguem', { content: 'x' }, 404, false],
  ];
  for (const [botId, body, status, stored] of cases) {
    const { res, json } = await send(token, botId, body);
    assert.equal(res.status, status, JSON.stringify(body));
    assert.equal(typeof json.error, 'string');
    assert.equal(json.message?.content, stored ? body.content : undefined);
  }
});

test('a failing run ends with an error event and stores no reply', async () => {
  const token = await svc.login();
  await svc.control('fail-next-run', { error: 'O modelo não respondeu.' });
  const before = (await svc.call('GET', '/bots/b_ines/messages', { token })).json.messages.length;
  const { events } = await send(token, 'b_ines', { content: 'Publica já' });
  assert.deepEqual(events.at(-1).data, { error: 'O modelo não respondeu.' });
  assert.equal(events.at(-1).name, 'error');
  assert.equal((await svc.call('GET', '/bots/b_ines/messages', { token })).json.messages.length, before + 1);
});

test('garble-next-stream puts malformed events before the real ones, once', async () => {
  const token = await svc.login();
  await svc.control('garble-next-stream');
  const post = () =>
    fetch(`${svc.service.apiUrl}/bots/b_chefe/messages`, {
      method: 'POST',
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ content: 'Olá', stream: true }),
    }).then((res) => res.text());
  const text = await post();
  assert.ok(text.startsWith(MALFORMED_EVENTS));
  const events = parseSse(text.slice(MALFORMED_EVENTS.length));
  assert.deepEqual([events[0].seq, events.at(-1).name], [1, 'done']);
  assert.ok(!(await post()).startsWith(MALFORMED_EVENTS));
});

test('the reply quotes the message on one line, cut with "…" and never through an emoji', () => {
  const cases = [
    ['curta  e\n\nlimpa', 'curta e limpa'],
    ['a'.repeat(80), 'a'.repeat(80)],
    ['a'.repeat(90), `${'a'.repeat(79)}…`],
    [`${'a'.repeat(78)}😀😀`, `${'a'.repeat(78)}…`],
    [`${'a'.repeat(77)}😀😀`, `${'a'.repeat(77)}😀…`],
  ];
  for (const [text, quote] of cases) assert.equal(quoteOf(text), quote);
});
