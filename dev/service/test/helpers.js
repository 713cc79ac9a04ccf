import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { startService } from '../src/service.js';

export const PASSWORD = 'senha-de-teste';

/** A tiny built client to serve: an entry page, a script and a manifest. */
function webFixture() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvo-web-'));
  fs.mkdirSync(path.join(dir, 'assets'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>Kalvo</title><div id="root"></div>');
  fs.writeFileSync(path.join(dir, 'assets', 'index-abc.js'), 'console.log("kalvo")');
  fs.writeFileSync(path.join(dir, 'manifest.webmanifest'), '{"name":"Kalvo"}');
  return dir;
}

/** Starts a service on free ports for the file's tests and stops it after them. */
export function useService(overrides = {}) {
  const handle = {};
  before(async () => {
    handle.webDist = webFixture();
    const settings = { host: '127.0.0.1', apiPort: 0, webPort: 0, webDist: handle.webDist, demoPassword: PASSWORD, streamDelayMs: 2, ...overrides };
    handle.lines = [];
    handle.service = await startService(settings, { log: (line) => handle.lines.push(line) });
  });
  after(async () => {
    await handle.service.close();
    fs.rmSync(handle.webDist, { recursive: true, force: true });
  });

  /** One call to the API; `token` adds the bearer header. */
  handle.call = async (method, urlPath, { body, token, headers = {}, raw } = {}) => {
    const init = { method, headers: { ...headers } };
    if (token) init.headers.authorization = `Bearer ${token}`;
    if (raw !== undefined) init.body = raw;
    else if (body !== undefined) {
      init.body = JSON.stringify(body);
      init.headers['content-type'] = 'application/json';
    }
    const res = await fetch(handle.service.apiUrl + urlPath, init);
    const text = await res.text();
    let json;
    try {
      json = JSON.parse(text);
    } catch {
      json = undefined;
    }
    return { status: res.status, headers: res.headers, text, json };
  };
  handle.control = (name, body = {}) => handle.call('POST', `/__control/${name}`, { body });
  handle.login = async () => (await handle.call('POST', '/auth/login', { body: { email: 'ana@kalvo.test', password: PASSWORD } })).json.token;
  return handle;
}

/** The events of a run stream's text. */
export function parseSse(text) {
  return text
    .split('\n\n')
    .filter((block) => block.trim())
    .map((block) => {
      const fields = Object.fromEntries(block.split('\n').map((line) => [line.slice(0, line.indexOf(':')), line.slice(line.indexOf(':') + 2)]));
      return { name: fields.event, seq: Number(fields.id), data: JSON.parse(fields.data) };
    });
}

/** Reads a run stream to its end or its cut: the events received and whether it broke. */
export async function readStream(res) {
  const decoder = new TextDecoder();
  let text = '';
  let broken = false;
  try {
    for await (const chunk of res.body) text += decoder.decode(chunk, { stream: true });
  } catch {
    broken = true;
  }
  return { events: parseSse(text), broken };
}
