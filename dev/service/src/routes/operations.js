import { HttpError, sendEmpty, sendJson } from '../http/send.js';
import { readJson } from '../http/body.js';
import { buildOverview } from '../data/overview.js';
import { nowSeconds } from '../data/store.js';

export function operationsRoutes(router, { store, runs, live }) {
  router.add('GET', '/os/overview', (req, res) => {
    sendJson(res, 200, buildOverview(store, runs.activeFor, nowSeconds()));
  });

  router.add('GET', '/os/approvals', (req, res) => sendJson(res, 200, { approvals: store.approvals }));

  router.add('POST', '/os/op', async (req, res) => {
    const { op, args } = await readJson(req);
    if (op !== 'decide_approval') throw new HttpError(400, 'Operação desconhecida.');
    const approval = store.decideApproval(args?.id, args?.decision);
    live.broadcast({ type: 'os', patch: { approval } });
    sendJson(res, 200, { ok: true });
  });

  // The service worker's approve and reject buttons: one decision per ticket, no sign-in.
  router.add(
    'POST',
    '/push/decision',
    async (req, res) => {
      const { ticket, decision } = await readJson(req);
      const id = typeof ticket === 'string' ? store.pushTickets.get(ticket) : undefined;
      if (!id) throw new HttpError(400, 'Este pedido já não pode ser decidido daqui.');
      const approval = store.decideApproval(id, decision);
      store.pushTickets.delete(ticket);
      live.broadcast({ type: 'os', patch: { approval } });
      sendEmpty(res);
    },
    { public: true },
  );
}
