import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useService } from './helpers.js';

const svc = useService();

test('CORS preflight answers the app origins and nobody else', async () => {
  const webOrigin = svc.service.webUrl;
  const cases = [
    ['kalvo://localhost', true],
    [webOrigin, true],
    [webOrigin.replace('127.0.0.1', 'localhost'), true],
    ['http://127.0.0.1:5173', true],
    ['http://evil.example', false],
    ['kalvo://localhost.evil', false],
  ];
  for (const [origin, allowed] of cases) {
    const res = await fetch(`${svc.service.apiUrl}/bots/b_chefe/files`, {
      method: 'OPTIONS',
      headers: { origin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'authorization, x-file-name' },
    });
    assert.equal(res.status, 204);
    assert.equal(res.headers.get('access-control-allow-origin'), allowed ? origin : null, origin);
    if (allowed) {
      assert.match(res.headers.get('access-control-allow-headers'), /authorization.*content-type.*x-file-name/);
      assert.match(res.headers.get('access-control-allow-methods'), /PATCH.*DELETE/);
    }
  }
  const answer = await fetch(`${svc.service.apiUrl}/bots`, { headers: { origin: 'kalvo://localhost' } });
  assert.equal(answer.status, 401);
  assert.equal(answer.headers.get('access-control-allow-origin'), 'kalvo://localhost');
});

test('the web client is served with its content types and an SPA fallback', async () => {
  const cases = [
    ['/', 'text/html', /id="root"/],
    ['/assets/index-abc.js', 'text/javascript', /kalvo/],
    ['/manifest.webmanifest', 'application/manifest+json', /Kalvo/],
    ['/device?user_code=ABCD-EFGH', 'text/html', /id="root"/],
    ['/assets/falta.js', 'text/html', /id="root"/],
    ['/%2e%2e/%2e%2e/package.json', 'text/html', /id="root"/],
    ['/..%2f..%2f..%2f..%2f..%2fetc%2fhostname', 'text/html', /id="root"/],
  ];
  for (const [path, type, body] of cases) {
    const res = await fetch(svc.service.webUrl + path);
    assert.equal(res.status, 200, path);
    assert.ok(res.headers.get('content-type').startsWith(type), path);
    assert.match(await res.text(), body, path);
  }
  assert.equal((await fetch(svc.service.webUrl, { method: 'POST' })).status, 405);
});

test('both servers listen on loopback only', () => {
  for (const url of [svc.service.apiUrl, svc.service.webUrl]) assert.equal(new URL(url).hostname, '127.0.0.1');
});
