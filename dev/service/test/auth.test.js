import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PASSWORD, useService } from './helpers.js';

const svc = useService();

test('sign-in accepts only the demo account with the configured password', async () => {
  const cases = [
    [{ email: 'ana@kalvo.test', password: PASSWORD }, 200],
    [{ email: ' ANA@kalvo.test ', password: PASSWORD }, 200],
    [{ email: 'ana@kalvo.test', password: 'kalvo-demo' }, 401],
    [{ email: 'rui@kalvo.test', password: PASSWORD }, 401],
    [{ email: 'ana@kalvo.test' }, 401],
    [{ email: 42, password: ['x'] }, 401],
  ];
  for (const [body, status] of cases) {
    const res = await svc.call('POST', '/auth/login', { body });
    assert.equal(res.status, status, JSON.stringify(body));
    if (status === 401) assert.deepEqual(res.json, { error: 'Email ou palavra-passe errados.' });
  }
  const bad = await svc.call('POST', '/auth/login', { raw: '{nope', headers: { 'content-type': 'application/json' } });
  assert.equal(bad.status, 400);
});

test('a session gives the user and tenant until it signs out', async () => {
  const login = (await svc.call('POST', '/auth/login', { body: { email: 'ana@kalvo.test', password: PASSWORD } })).json;
  assert.match(login.token, /^[\w-]{32}$/);
  assert.equal(login.user.role, 'owner');
  assert.equal(login.tenant.model_choice, true);
  const other = await svc.login();
  assert.notEqual(other, login.token);

  const me = await svc.call('GET', '/auth/me', { token: login.token });
  assert.deepEqual(me.json, { user: login.user, tenant: login.tenant });
  assert.equal((await svc.call('POST', '/auth/logout', { token: login.token })).status, 204);

  for (const token of [login.token, 'inventado', undefined]) {
    const res = await svc.call('GET', '/auth/me', { token });
    assert.equal(res.status, 401);
    assert.equal(res.json.code, 'unauthorized');
  }
  assert.equal((await svc.call('GET', '/bots', { token: other })).status, 200);
});

test('password reset always answers 204 and its token works once', async () => {
  assert.equal((await svc.call('POST', '/auth/password-reset', { body: { email: 'ninguem@kalvo.test' } })).status, 204);
  assert.equal((await svc.call('GET', '/__control/outbox')).json.length, 0);
  assert.equal((await svc.call('POST', '/auth/password-reset', { body: { email: 'ana@kalvo.test' } })).status, 204);
  const [mail] = (await svc.call('GET', '/__control/outbox')).json;

  const confirm = (token, password) => svc.call('POST', '/auth/password-reset/confirm', { body: { token, password } });
  assert.equal((await confirm(mail.token, 'curta')).status, 400);
  assert.equal((await confirm('outro', 'uma-nova-senha')).status, 400);
  assert.equal((await confirm(mail.token, 'uma-nova-senha')).status, 204);
  assert.equal((await confirm(mail.token, 'mais-uma-senha')).json.error, 'Esta ligação já não é válida. Pede uma nova.');

  const signIn = (password) => svc.call('POST', '/auth/login', { body: { email: 'ana@kalvo.test', password } });
  assert.equal((await signIn(PASSWORD)).status, 401);
  assert.equal((await signIn('uma-nova-senha')).status, 200);
  await svc.control('reset');
  assert.equal((await signIn(PASSWORD)).status, 200);
});

test('nothing secret reaches the log', async () => {
  await svc.login();
  const ticket = (await svc.call('POST', '/live/ticket', { token: await svc.login() })).json.ticket;
  await fetch(`${svc.service.apiUrl}/bots?ticket=${ticket}&token=abc`);
  const log = svc.lines.join('\n');
  assert.doesNotMatch(log, new RegExp(PASSWORD));
  assert.doesNotMatch(log, new RegExp(ticket));
  assert.match(log, /GET \/bots\?ticket=\*\*\*&token=\*\*\* 401 \d+ms/);
});
