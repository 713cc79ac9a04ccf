import http from 'node:http';
import { createStore } from './data/store.js';
import { allowedOrigins, corsHeaders } from './http/cors.js';
import { createRequestLog } from './http/requestLog.js';
import { createRouter } from './http/router.js';
import { HttpError, sendEmpty, sendError } from './http/send.js';
import { createLinkHub } from './link/hub.js';
import { linkControlRoutes, linkRoutes } from './link/routes.js';
import { createLive } from './live/live.js';
import { createRuns } from './runs/runs.js';
import { accountRoutes } from './routes/account.js';
import { authRoutes } from './routes/auth.js';
import { botRoutes } from './routes/bots.js';
import { controlRoutes, freshControls, sendForced } from './routes/control.js';
import { conversationControlRoutes } from './routes/conversationControl.js';
import { deviceRoutes } from './routes/device.js';
import { installerRoutes } from './routes/installer.js';
import { operationsRoutes } from './routes/operations.js';
import { teamControlRoutes } from './routes/teamControl.js';
import { createStaticServer } from './web/staticServer.js';

const LOOPBACK = new Set(['127.0.0.1', '::1', '::ffff:127.0.0.1']);

function bearerOf(req) {
  const match = /^Bearer\s+(\S+)$/i.exec(req.headers.authorization ?? '');
  return match ? match[1] : null;
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

/**
 * Starts the API and the web client's static server on loopback. Ports 0 pick free ones;
 * the answer holds the addresses, the store (for tests) and `close`.
 */
export async function startService(settings, { log = (line) => console.log(line) } = {}) {
  const store = createStore(settings);
  const live = createLive();
  const runs = createRuns({ store, broadcast: live.broadcast, delayMs: settings.streamDelayMs });
  const controls = freshControls();
  const requestLog = createRequestLog(log);
  const link = createLinkHub({ settings: settings.link, store, requestLog });
  // The web client's address, for the device page the device codes point to; known once listening.
  const web = { url: null };
  const ctx = { store, runs, live, link, controls, requestLog, web };

  const api = createRouter();
  for (const add of [authRoutes, botRoutes, operationsRoutes, accountRoutes, linkRoutes, deviceRoutes, installerRoutes]) add(api, ctx);
  const control = createRouter();
  for (const add of [controlRoutes, linkControlRoutes, teamControlRoutes, conversationControlRoutes]) add(control, ctx);
  let origins = new Set();

  async function dispatch(req, res, url) {
    const isControl = url.pathname.startsWith('/__control/');
    if (isControl && !LOOPBACK.has(req.socket.remoteAddress)) throw new HttpError(403, 'Só a partir desta máquina.');
    if (!isControl && controls.failNext) {
      const forced = controls.failNext;
      controls.failNext = null;
      return sendForced(res, forced);
    }
    const down = isControl ? undefined : controls.failRoutes.get(`${req.method} ${url.pathname}`);
    if (down?.abrupt) return res.destroy();
    if (down?.held) {
      // a network that drops packets: no answer until the route passes again
      down.held.add(res);
      res.once('close', () => down.held.delete(res));
      return;
    }
    if (down) throw new HttpError(down.status, down.error ?? 'O serviço não está disponível.');
    const found = (isControl ? control : api).match(req.method, url.pathname);
    if (!found) throw new HttpError(404, 'Este endereço não existe.');
    if (found.allowed) throw new HttpError(405, 'Método não permitido.');
    const token = bearerOf(req);
    const userId = token ? store.sessions.get(token) : undefined;
    if (!isControl && !found.options.public && !userId) {
      throw new HttpError(401, 'A tua sessão terminou. Inicia sessão de novo.', { code: 'unauthorized' });
    }
    await found.handler(req, res, { params: found.params, query: url.searchParams, token, userId });
  }

  const apiServer = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://api.invalid');
    requestLog.track(req, res, { remember: !url.pathname.startsWith('/__control/') });
    const preflight = req.method === 'OPTIONS';
    for (const [name, value] of Object.entries(corsHeaders(req.headers.origin, origins, preflight))) res.setHeader(name, value);
    if (preflight) return sendEmpty(res);
    try {
      await dispatch(req, res, url);
    } catch (err) {
      if (res.headersSent) return res.destroy();
      if (err instanceof HttpError) return sendError(res, err.status, err.message, err.extra);
      log(`kalvo-service: ${req.method} ${url.pathname} falhou: ${err.stack ?? err}`);
      sendError(res, 500, 'Erro interno do serviço.');
    }
  });

  // Idle keep-alive sockets outlive the clients' own keep-alive, so a client never reuses a
  // socket at the moment the server closes it (a slow machine otherwise loses requests).
  apiServer.keepAliveTimeout = 65_000;
  apiServer.headersTimeout = 66_000;
  apiServer.on('upgrade', (req, socket, head) => {
    const url = new URL(req.url, 'http://api.invalid');
    const refuse = (status, text) => {
      requestLog.note(req.method, req.url, status);
      socket.end(`HTTP/1.1 ${status} ${text}\r\nconnection: close\r\ncontent-length: 0\r\n\r\n`);
    };
    if (url.pathname.startsWith('/link/')) return link.upgrade(req, socket, head, url, refuse);
    if (url.pathname !== '/live') return refuse(404, 'Not Found');
    if (!live.redeem(url.searchParams.get('ticket'))) return refuse(401, 'Unauthorized');
    requestLog.note(req.method, req.url, 101);
    live.accept(req, socket, head);
  });

  const webServer = createStaticServer(settings.webDist, requestLog);
  const apiPort = await listen(apiServer, settings.apiPort, settings.host);
  let webPort;
  try {
    webPort = await listen(webServer, settings.webPort, settings.host);
  } catch (err) {
    apiServer.close();
    throw err;
  }
  origins = allowedOrigins(webPort);
  web.url = `http://${settings.host}:${webPort}`;

  return {
    apiUrl: `http://${settings.host}:${apiPort}`,
    webUrl: web.url,
    store,
    async close() {
      runs.stopAll();
      live.close();
      link.close();
      const closed = [apiServer, webServer].map((server) => new Promise((resolve) => server.close(resolve)));
      apiServer.closeAllConnections();
      webServer.closeAllConnections();
      await Promise.all(closed);
    },
  };
}
