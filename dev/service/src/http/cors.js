export const CORS_METHODS = 'GET, POST, PUT, PATCH, DELETE, OPTIONS';
export const CORS_HEADERS = 'authorization, content-type, x-file-name';

/** The origins the client runs from: the desktop app, the served build and the dev server. */
export function allowedOrigins(webPort) {
  return new Set([
    'kalvo://localhost',
    `http://127.0.0.1:${webPort}`,
    `http://localhost:${webPort}`,
    'http://127.0.0.1:5173',
  ]);
}

/** The CORS headers for a request's origin: none when it is not allowed. */
export function corsHeaders(origin, allowed, preflight) {
  if (!origin || !allowed.has(origin)) return {};
  const headers = { 'access-control-allow-origin': origin, vary: 'Origin' };
  if (preflight) {
    headers['access-control-allow-methods'] = CORS_METHODS;
    headers['access-control-allow-headers'] = CORS_HEADERS;
    headers['access-control-max-age'] = '600';
  }
  return headers;
}
