import assert from 'node:assert/strict';
import { once } from 'node:events';
import WebSocket from 'ws';

/** A socket to the hub that keeps what it receives; `refused` is the HTTP status when it could not open. */
function open(url, headers = {}) {
  return new Promise((resolve) => {
    const ws = new WebSocket(url, { headers });
    const peer = { ws, texts: [], parsed: [], closed: null };
    ws.on('message', (data) => {
      const text = data.toString();
      peer.texts.push(text);
      peer.parsed.push(parse(text));
    });
    ws.on('close', (code) => {
      peer.closed = code;
    });
    ws.on('error', () => {});
    ws.once('open', () => resolve(peer));
    ws.once('unexpected-response', (req, res) => resolve({ refused: res.statusCode }));
  });
}

const wsBase = (svc) => svc.service.apiUrl.replace(/^http/, 'ws');

/** A machine as `kalvo link` connects it; `device` and the other query values are sent URI-encoded. */
export function machine(svc, credential, query) {
  const search = new URLSearchParams(query).toString().replace(/\+/g, '%20');
  return open(`${wsBase(svc)}/link/machine?${search}`, credential ? { authorization: `Bearer ${credential}` } : {});
}

/** A client as the web client opens it: a fresh ticket, then the socket for one machine. */
export async function client(svc, token, device) {
  const { ticket } = (await svc.call('POST', '/link/ticket', { token })).json;
  return open(`${wsBase(svc)}/link/client?ticket=${encodeURIComponent(ticket)}&device=${encodeURIComponent(device)}`);
}

export const clientUrl = (svc, ticket, device) =>
  `${wsBase(svc)}/link/client?ticket=${encodeURIComponent(ticket)}&device=${encodeURIComponent(device)}`;
export const openUrl = open;

export const send = (peer, message) => peer.ws.send(typeof message === 'string' ? message : JSON.stringify(message));

function parse(text) {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The JSON messages a peer got, from position `from` on. */
export const messages = (peer, from = 0) => peer.parsed.slice(from).filter((m) => m !== undefined);

export async function waitFor(check, what = 'condition') {
  for (let i = 0; i < 400; i++) {
    const found = check();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 5));
  }
  assert.fail(`timed out waiting for ${what}`);
}

/** The first message matching, already received or still to come. */
export const next = (peer, match, from = 0) => waitFor(() => messages(peer, from).find(match), 'a matching message');

export const deviceNotices = (peer) => messages(peer).filter((m) => m.method === '_kalvo/link/device').map((m) => m.params);

/** Lets in-flight frames arrive, for checks that something did not. */
export const settle = () => new Promise((r) => setTimeout(r, 60));

export async function closePeer(peer) {
  if (peer.closed !== null) return;
  peer.ws.close();
  await once(peer.ws, 'close');
}
