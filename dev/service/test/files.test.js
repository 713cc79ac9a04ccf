import assert from 'node:assert/strict';
import { test } from 'node:test';
import { UPLOAD_LIMIT } from '../src/routes/bots.js';
import { useService } from './helpers.js';

const svc = useService();

const upload = (token, bytes, name, type) =>
  svc.call('POST', '/bots/b_chefe/files', { token, raw: bytes, headers: { 'x-file-name': encodeURIComponent(name), ...(type ? { 'content-type': type } : {}) } });

test('an upload is stored with its decoded name and type, and can go with a message', async () => {
  const token = await svc.login();
  const stored = await upload(token, Buffer.from('olá'), 'Orçamento março.txt', 'text/plain; charset=utf-8');
  assert.equal(stored.status, 200);
  assert.deepEqual({ ...stored.json, id: 'x' }, { id: 'x', name: 'Orçamento março.txt', mime: 'text/plain', size: 4 });
  assert.equal((await upload(token, Buffer.alloc(1), 'a.bin')).json.mime, 'application/octet-stream');

  const sent = await svc.call('POST', '/bots/b_chefe/messages', { token, body: { content: '', attachments: [stored.json.id] } });
  assert.equal(sent.status, 200);
  assert.equal(sent.json.message.content, '(anexo)');
  assert.deepEqual(JSON.parse(sent.json.message.attachments), [stored.json]);
});

test('uploads are refused over 26214400 bytes with the file name in the error', async () => {
  const token = await svc.login();
  const exact = await upload(token, Buffer.alloc(UPLOAD_LIMIT), 'exato.bin');
  assert.equal(exact.status, 200);
  assert.equal(exact.json.size, UPLOAD_LIMIT);
  const over = await upload(token, Buffer.alloc(UPLOAD_LIMIT + 1), 'grande.mov');
  assert.equal(over.status, 413);
  assert.deepEqual(over.json, { error: 'grande.mov é maior do que 25 MB' });
  assert.equal((await svc.call('GET', '/bots', { token })).status, 200);
});

test('an oversized JSON body is refused without being kept', async () => {
  const token = await svc.login();
  const res = await svc.call('POST', '/bots/b_chefe/messages', { token, raw: JSON.stringify({ content: 'x'.repeat(2 * 1024 * 1024) }), headers: { 'content-type': 'application/json' } });
  assert.equal(res.status, 413);
});
