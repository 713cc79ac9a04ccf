/** Thrown by handlers to answer with a service error body. */
export class HttpError extends Error {
  constructor(status, message, extra = {}) {
    super(message);
    this.status = status;
    this.extra = extra;
  }
}

export function sendJson(res, status, body) {
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'content-length': Buffer.byteLength(text),
  });
  res.end(text);
}

export function sendEmpty(res, status = 204) {
  res.writeHead(status);
  res.end();
}

export function sendError(res, status, message, extra = {}) {
  sendJson(res, status, { error: message, ...extra });
}

/** An exact answer of any shape, for the control API's forced failures. */
export function sendRaw(res, status, text, contentType) {
  const headers = { 'content-length': Buffer.byteLength(text) };
  if (contentType) headers['content-type'] = contentType;
  res.writeHead(status, headers);
  res.end(text);
}
