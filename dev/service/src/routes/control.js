import { HttpError, sendJson, sendRaw } from '../http/send.js';
import { readJson } from '../http/body.js';

export function freshControls() {
  return {
    failNext: null,
    failRoutes: new Map(),
    queueNext: false,
    cutNext: null,
    garbleNext: false,
    failNextRun: null,
    longNextRun: null,
  };
}

const optionalText = (value, name) => {
  if (value === undefined || value === null) return undefined;
  if (typeof value !== 'string') throw new HttpError(400, `${name} tem de ser texto.`);
  return value;
};

/** What tests use to make things happen; reachable from loopback only (see the service). */
export function controlRoutes(router, { store, runs, live, link, controls, requestLog }) {
  const ok = (res, extra = {}) => sendJson(res, 200, { ok: true, ...extra });

  router.add('POST', '/__control/reset', (req, res) => {
    for (const down of controls.failRoutes.values()) releaseHeld(down);
    runs.stopAll();
    store.reset();
    live.reset();
    link.reset();
    requestLog.clear();
    Object.assign(controls, freshControls());
    ok(res);
  });

  router.add('POST', '/__control/approval', async (req, res) => {
    const body = await readJson(req);
    const { approval, pushTicket } = store.createApproval({
      bot_id: optionalText(body.bot_id, 'bot_id'),
      title: optionalText(body.title, 'title'),
      question: optionalText(body.question, 'question'),
    });
    live.broadcast({ type: 'os', patch: { approval } });
    ok(res, { approval, push_ticket: pushTicket });
  });

  router.add('POST', '/__control/reply', async (req, res) => {
    const body = await readJson(req);
    const bot = store.bot(optionalText(body.bot_id, 'bot_id'));
    const text = optionalText(body.text, 'text');
    if (!text) throw new HttpError(400, 'Falta o texto da resposta.');
    const message = store.addMessage(bot.id, 'assistant', text);
    live.broadcast({ type: 'bot', patch: store.botList().find((b) => b.id === bot.id) });
    live.broadcast({ type: 'message', patch: { message } });
    ok(res, { message });
  });

  router.add('POST', '/__control/cut-next-stream', async (req, res) => {
    const { after, abrupt } = await readJson(req);
    // At least one event must get through: the first one names the run to resume.
    if (!Number.isInteger(after) || after < 1) throw new HttpError(400, 'after tem de ser um inteiro a partir de 1.');
    controls.cutNext = { after, abrupt: abrupt === true };
    ok(res);
  });

  router.add('POST', '/__control/garble-next-stream', (req, res) => {
    controls.garbleNext = true;
    ok(res);
  });

  router.add('POST', '/__control/fail-next', async (req, res) => {
    const { status, body, raw, type } = await readJson(req);
    if (!Number.isInteger(status) || status < 200 || status > 599) throw new HttpError(400, 'status tem de ser um código HTTP.');
    controls.failNext = { status, body, raw, type: optionalText(type, 'type') };
    ok(res);
  });

  // A route that stays down until passed again: a network or a service that is not up yet.
  const routeOf = (body) => {
    const method = optionalText(body.method, 'method');
    const path = optionalText(body.path, 'path');
    if (!method || !path?.startsWith('/')) throw new HttpError(400, 'Falta o método ou o caminho.');
    return `${method.toUpperCase()} ${path}`;
  };
  router.add('POST', '/__control/fail-route', async (req, res) => {
    const body = await readJson(req);
    const { status, abrupt, hang } = body;
    if (abrupt !== true && hang !== true && !(Number.isInteger(status) && status >= 400 && status <= 599))
      throw new HttpError(400, 'status tem de ser um código de erro HTTP, ou abrupt ou hang true.');
    const route = routeOf(body);
    releaseHeld(controls.failRoutes.get(route));
    controls.failRoutes.set(route, {
      status,
      abrupt: abrupt === true,
      held: hang === true ? new Set() : null,
      error: optionalText(body.error, 'error'),
    });
    ok(res);
  });
  router.add('POST', '/__control/pass-route', async (req, res) => {
    const route = routeOf(await readJson(req));
    releaseHeld(controls.failRoutes.get(route));
    controls.failRoutes.delete(route);
    ok(res);
  });

  router.add('POST', '/__control/queue-next', (req, res) => {
    controls.queueNext = true;
    ok(res);
  });

  router.add('POST', '/__control/fail-next-run', async (req, res) => {
    const { error } = await readJson(req);
    controls.failNextRun = optionalText(error, 'error') || 'O agente encontrou um erro e parou.';
    ok(res);
  });

  router.add('GET', '/__control/requests', (req, res) => sendJson(res, 200, requestLog.entries()));

  router.add('GET', '/__control/outbox', (req, res) => sendJson(res, 200, store.outbox));
}

/** Calls held by a hanging route get no answer at all: their connections are dropped. */
function releaseHeld(down) {
  for (const res of down?.held ?? []) res.destroy();
}

/** The answer a `fail-next` asked for: verbatim text, a JSON body, or nothing at all. */
export function sendForced(res, { status, body, raw, type }) {
  const text = typeof raw === 'string' ? raw : raw === true && typeof body === 'string' ? body : null;
  if (text !== null) {
    const guess = text.trimStart().startsWith('<') ? 'text/html; charset=utf-8' : 'text/plain; charset=utf-8';
    return sendRaw(res, status, text, type ?? guess);
  }
  if (body !== undefined) return sendRaw(res, status, JSON.stringify(body), type ?? 'application/json; charset=utf-8');
  sendRaw(res, status, '', type);
}
