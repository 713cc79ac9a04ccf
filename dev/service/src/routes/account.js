import { HttpError, sendEmpty, sendJson } from '../http/send.js';
import { readJson } from '../http/body.js';

export function accountRoutes(router, { store, live }) {
  router.add('GET', '/v1/models', (req, res) => sendJson(res, 200, { data: store.models }));

  router.add('GET', '/tenants/me/usage', (req, res) => sendJson(res, 200, store.usage));

  router.add('POST', '/oauth2/device/approve', async (req, res) => {
    const { userCode } = await readJson(req);
    const code = typeof userCode === 'string' ? userCode.trim().toUpperCase() : '';
    const entry = store.deviceCodes.get(code);
    if (!entry) throw new HttpError(400, 'Código desconhecido ou expirado. Pede um novo no terminal.');
    if (entry.status !== 'pending') throw new HttpError(400, 'Este código já foi usado.');
    entry.status = 'approved';
    sendEmpty(res);
  });

  router.add('POST', '/live/ticket', (req, res, { userId }) => sendJson(res, 200, { ticket: live.issueTicket(userId) }));
}
