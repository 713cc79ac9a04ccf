// The stand-in service on its usual port, for the pages that read the team from it.
import path from 'node:path';

import { freePort, repoRoot, waitFor } from './desktop.mjs';

export const API = 'http://127.0.0.1:8787';
export const DEMO = { email: 'ana@kalvo.test', password: process.env.KALVO_DEMO_PASSWORD || 'kalvo-demo' };

// `desktop.spawn` keeps it with the desktop's other processes, ended with them.
export async function startService(desktop, { streamDelayMs = 40 } = {}) {
  const child = desktop.spawn(process.execPath, [path.join(repoRoot, 'dev/service/src/main.js')], {
    KALVO_SERVICE_PORT: '8787',
    KALVO_WEB_PORT: String(await freePort()),
    KALVO_WEB_DIST: path.join(repoRoot, 'apps/companion/dist'),
    KALVO_STREAM_DELAY_MS: String(streamDelayMs),
  });
  await waitFor('the stand-in service', () => child.output.includes('listening on'), { timeout: 10000 });
  const call = async (method, route, body) => {
    const res = await fetch(`${API}${route}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    return text ? JSON.parse(text) : null;
  };
  return {
    child,
    control: (name, body = {}) => call('POST', `/__control/${name}`, body),
    requests: () => call('GET', '/__control/requests'),
    async token() {
      return (await call('POST', '/auth/login', DEMO)).token;
    },
  };
}

// Stores a sign-in in the main window: the four windows share their storage.
export async function signInApp(app, service) {
  const token = await service.token();
  await app.in('main');
  await app.session.execute('localStorage.setItem("kalvo_token", arguments[0])', [token]);
  return token;
}
