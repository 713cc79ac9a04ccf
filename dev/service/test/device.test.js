import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { DEVICE_CODE_TTL_MS, DEVICE_GRANT } from '../src/routes/device.js';
import { useService } from './helpers.js';
import { machine } from './linkPeers.js';

const svc = useService();

const ask = async () => (await svc.call('POST', '/oauth2/device/code')).json;
const redeem = (deviceCode, grant = DEVICE_GRANT) => svc.call('POST', '/oauth2/token', { body: { grant_type: grant, device_code: deviceCode } });
const approve = (token, userCode) => svc.call('POST', '/oauth2/device/approve', { token, body: { userCode } });

test('a code is eight capitals and digits, with the device page that fills it in', async () => {
  const codes = await Promise.all(Array.from({ length: 20 }, ask));
  for (const code of codes) {
    assert.match(code.user_code, /^[A-Z0-9]{4}-[A-Z0-9]{4}$/);
    assert.equal(code.verification_uri, `${svc.service.webUrl}/device`);
    assert.equal(code.verification_uri_complete, `${svc.service.webUrl}/device?user_code=${code.user_code}`);
    assert.equal(code.expires_in, DEVICE_CODE_TTL_MS / 1000);
    assert.ok(code.interval >= 1);
  }
  assert.equal(new Set(codes.map((c) => c.user_code)).size, 20);
  assert.equal(new Set(codes.map((c) => c.device_code)).size, 20);
});

test('only a signed-in account approves, once; the credential is redeemed once and the hub takes it', async () => {
  const code = await ask();
  assert.equal((await redeem(code.device_code)).json.code, 'authorization_pending');
  assert.equal((await approve(null, code.user_code)).status, 401);
  assert.equal((await approve('sessao-inventada', code.user_code)).status, 401);
  assert.equal((await redeem(code.device_code)).json.code, 'authorization_pending');

  const token = await svc.login();
  assert.equal((await approve(token, ` ${code.user_code.replace('-', '').toLowerCase()} `)).status, 204);
  const again = await approve(token, code.user_code);
  assert.deepEqual([again.status, again.json.error], [400, 'Este código já foi usado.']);

  const granted = await redeem(code.device_code);
  assert.equal(granted.status, 200);
  assert.equal(granted.json.token_type, 'Bearer');
  const second = await redeem(code.device_code);
  assert.deepEqual([second.status, second.json.code], [400, 'invalid_grant']);
  assert.equal((await approve(token, code.user_code)).json.error, 'Este código já foi usado.');

  const linked = await machine(svc, granted.json.access_token, { device: 'portatil-do-login' });
  assert.ok(linked.ws, `the hub refused the credential: ${linked.refused}`);
  linked.ws.close();
});

test('a code expires for approving and for redeeming', async (t) => {
  const token = await svc.login();
  const [late, approved] = [await ask(), await ask()];
  assert.equal((await approve(token, approved.user_code)).status, 204);
  const now = Date.now();
  t.mock.method(Date, 'now', () => now + DEVICE_CODE_TTL_MS + 1);
  const refused = await approve(token, late.user_code);
  assert.deepEqual([refused.status, refused.json.error], [400, 'Código desconhecido ou expirado. Pede um novo no terminal.']);
  assert.equal((await redeem(approved.device_code)).json.code, 'expired_token');
  assert.equal((await redeem(approved.device_code)).json.code, 'invalid_grant');
});

test('codes of any length, alphabet or type are refused without harm', async () => {
  const token = await svc.login();
  const { user_code: real } = await ask();
  const typed = [real.slice(0, 8), `${real}X`, real.replace('-', '--'), '8Y5R-XE7\u00c7', '\u202e8Y5R-XE74', '<b>x</b>', 'x'.repeat(100_000), '', 12345678, null, ['A'], { code: real }];
  for (const userCode of typed) {
    const res = await approve(token, userCode);
    assert.deepEqual([res.status, res.json.error], [400, 'Código desconhecido ou expirado. Pede um novo no terminal.'], JSON.stringify(userCode).slice(0, 40));
  }
  for (const deviceCode of [undefined, '', 'x', 42, real]) assert.equal((await redeem(deviceCode)).json.code, 'invalid_grant');
  assert.equal((await redeem('x', 'password')).json.code, 'unsupported_grant_type');
  assert.equal((await approve(token, real)).status, 204);
});

test('a reset forgets every code', async () => {
  const code = await ask();
  await svc.control('reset');
  assert.equal((await approve(await svc.login(), code.user_code)).status, 400);
});

test('the installer says it is the stand-in and installs nothing', async () => {
  const res = await svc.call('GET', '/cli/install.sh');
  assert.equal(res.status, 200);
  assert.match(res.headers.get('content-type'), /^text\/x-shellscript/);
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvo-install-'));
  try {
    const out = execFileSync('bash', [], { input: res.text, env: { PATH: process.env.PATH, HOME: home }, cwd: home, encoding: 'utf8' });
    assert.match(out, /substituto e não instala nada/);
    assert.deepEqual(fs.readdirSync(home), []);
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
});
