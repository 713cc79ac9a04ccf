/**
 * What a relayed text is, read once: the JSON-RPC shape the hub routes on. Anything that is
 * not a JSON object with a method or an id gives null and is not relayed.
 */
export function readFrame(text) {
  let msg;
  try {
    msg = JSON.parse(text);
  } catch {
    return null;
  }
  if (msg === null || typeof msg !== 'object' || Array.isArray(msg)) return null;
  const hasId = msg.id !== undefined && msg.id !== null;
  if (typeof msg.method === 'string') return { kind: hasId ? 'request' : 'notification', msg };
  return hasId ? { kind: 'answer', msg } : null;
}

/** The same message under another id; the id keeps its place among the members. */
export const withId = (msg, id) => JSON.stringify({ ...msg, id });

export const errorAnswer = (id, code, message) => JSON.stringify({ jsonrpc: '2.0', id, error: { code, message } });

export const hubNotice = (method, params) => JSON.stringify({ jsonrpc: '2.0', method, params });

/** The session a session update belongs to, for updates only (they carry `update`). */
export function updateSession(msg) {
  const params = msg.params;
  if (params === null || typeof params !== 'object') return null;
  return typeof params.sessionId === 'string' && params.update !== undefined ? params.sessionId : null;
}

/** The session a client's request loads, when it is a `session/load`. */
export function loadedSession(msg) {
  return msg.method === 'session/load' && typeof msg.params?.sessionId === 'string' ? msg.params.sessionId : null;
}
