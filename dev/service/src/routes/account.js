import { sendJson } from '../http/send.js';

export function accountRoutes(router, { store, live }) {
  router.add('GET', '/v1/models', (req, res) => sendJson(res, 200, { data: store.models }));

  router.add('GET', '/tenants/me/usage', (req, res) => sendJson(res, 200, store.usage));

  router.add('POST', '/live/ticket', (req, res, { userId }) => sendJson(res, 200, { ticket: live.issueTicket(userId) }));
}
