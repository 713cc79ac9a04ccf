import { HttpError, sendJson } from '../http/send.js';
import { readBody, readJson } from '../http/body.js';
import { attachmentOf } from '../data/store.js';
import { streamRun } from '../runs/sse.js';

export const UPLOAD_LIMIT = 26214400;
const MAX_LIMIT = 200;

function wholeParam(value, fallback, name) {
  if (value === null || value === undefined || value === '') return fallback;
  const n = Number(value);
  if (!Number.isInteger(n) || n < 0) throw new HttpError(400, `O parâmetro ${name} tem de ser um número inteiro.`);
  return n;
}

function attachmentsOf(store, ids) {
  if (ids === undefined) return [];
  if (!Array.isArray(ids) || ids.some((id) => typeof id !== 'string')) throw new HttpError(400, 'Os anexos têm de ser uma lista de identificadores.');
  return ids.map((id) => {
    const file = store.files.get(id);
    if (!file) throw new HttpError(400, 'Este anexo já não existe. Volta a juntá-lo.');
    return attachmentOf(file);
  });
}

export function botRoutes(router, { store, runs, controls }) {
  // What the control API asked of the next run stream, used up by that stream.
  const takeStreamControls = () => {
    const taken = { cut: controls.cutNext, garble: controls.garbleNext };
    controls.cutNext = null;
    controls.garbleNext = false;
    return taken;
  };

  router.add('GET', '/bots', (req, res) => {
    sendJson(res, 200, { bots: store.botList(), attention: store.pendingApprovals().length });
  });

  router.add('GET', '/bots/:id/messages', (req, res, { params, query }) => {
    const bot = store.bot(params.id);
    const limit = Math.min(wholeParam(query.get('limit'), 60, 'limit'), MAX_LIMIT);
    sendJson(res, 200, { messages: store.messagesOf(bot.id, limit) });
  });

  router.add('POST', '/bots/:id/messages', async (req, res, { params }) => {
    const bot = store.bot(params.id);
    const body = await readJson(req);
    const content = typeof body.content === 'string' ? body.content.trim() : '';
    const attachments = attachmentsOf(store, body.attachments);
    if (!content && attachments.length === 0) throw new HttpError(400, 'Escreve uma mensagem ou junta um ficheiro.');
    if (body.model && !store.models.some((m) => m.id === body.model && m.type === 'chat')) throw new HttpError(400, 'Este modelo não existe.');

    const message = store.addMessage(bot.id, 'user', content || '(anexo)', { attachments });
    if (bot.status === 'paused') {
      throw new HttpError(409, `${bot.name} está em pausa. Retoma este Zel para continuares a conversa.`, { message });
    }
    const active = runs.activeFor(bot.id);
    if (active || controls.queueNext) {
      controls.queueNext = false;
      if (active) active.queue.push(message);
      else runs.start(bot.id, message);
      return sendJson(res, 202, { queued: true });
    }

    const options = { failWith: controls.failNextRun, deltas: controls.longNextRun };
    controls.failNextRun = null;
    controls.longNextRun = null;
    const run = runs.start(bot.id, message, options);
    if (body.stream === true) return streamRun(res, run, takeStreamControls());

    await new Promise((resolve) => run.emitter.once('end', resolve));
    const last = run.events.at(-1);
    if (!last || last.name !== 'done') throw new HttpError(502, last?.data?.error ?? 'O agente não conseguiu responder.');
    sendJson(res, 200, { message, reply: last.data.message });
  });

  router.add('GET', '/bots/:id/runs/:runId/events', (req, res, { params, query }) => {
    const run = runs.get(params.runId);
    if (!run || run.botId !== params.id) throw new HttpError(404, 'Esta resposta já não existe.');
    const after = wholeParam(query.get('after') ?? req.headers['last-event-id'], 0, 'after');
    streamRun(res, run, { after, ...takeStreamControls() });
  });

  router.add('POST', '/bots/:id/files', async (req, res, { params }) => {
    store.bot(params.id);
    let name;
    try {
      name = decodeURIComponent(String(req.headers['x-file-name'] ?? '')).trim();
    } catch {
      throw new HttpError(400, 'O nome do ficheiro não é válido.');
    }
    name = name.slice(0, 255) || 'ficheiro';
    const mime = String(req.headers['content-type'] || 'application/octet-stream').split(';')[0].trim().toLowerCase();
    const bytes = await readBody(req, UPLOAD_LIMIT, `${name} é maior do que 25 MB`);
    sendJson(res, 200, attachmentOf(store.addFile(name, mime, bytes)));
  });
}
