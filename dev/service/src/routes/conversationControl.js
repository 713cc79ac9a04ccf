import { HttpError, sendJson } from '../http/send.js';
import { readJson } from '../http/body.js';

/** Control calls for the conversation screen: an agent busy on its own, a long streamed reply. */
export function conversationControlRoutes(router, { store, runs, controls }) {
  // The agent starts a run of its own (a task, not a message of the user): while it
  // lasts, a message sent to it is queued (202) and answered after. `deltas` makes it long.
  router.add('POST', '/__control/busy', async (req, res) => {
    const { bot_id: botId, text, deltas } = await readJson(req);
    if (deltas !== undefined && (!Number.isInteger(deltas) || deltas < 1 || deltas > 100000)) throw new HttpError(400, 'deltas tem de ser um inteiro de 1 a 100000.');
    const bot = store.bot(typeof botId === 'string' ? botId : 'b_chefe');
    if (runs.activeFor(bot.id)) throw new HttpError(409, `${bot.name} já está a trabalhar.`);
    const content = typeof text === 'string' && text ? text : 'Rever as encomendas de hoje';
    const task = { id: store.nextId('tarefa'), bot_id: bot.id, role: 'user', content, attachments: '[]' };
    const run = runs.start(bot.id, task, { deltas });
    sendJson(res, 200, { ok: true, run_id: run.id });
  });

  // The next run streams a long Markdown reply cut into this many deltas.
  router.add('POST', '/__control/long-next-run', async (req, res) => {
    const { deltas } = await readJson(req);
    if (!Number.isInteger(deltas) || deltas < 1 || deltas > 100000) throw new HttpError(400, 'deltas tem de ser um inteiro de 1 a 100000.');
    controls.longNextRun = deltas;
    sendJson(res, 200, { ok: true });
  });
}
