import { idle } from '../data/seedTeam.js';
import { sendJson } from '../http/send.js';

/** Test controls over what the team is doing, as the operations snapshot shows it. */
export function teamControlRoutes(router, { store }) {
  // Every agent idle: no activity, no background work, no seeded live run.
  router.add('POST', '/__control/team-idle', (req, res) => {
    for (const id of Object.keys(store.activity)) store.activity[id] = idle();
    sendJson(res, 200, { ok: true });
  });
}
