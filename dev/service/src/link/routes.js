import { HttpError, sendJson } from '../http/send.js';
import { readJson } from '../http/body.js';

/** The hub's part of the service API (bearer token required, as everywhere). */
export function linkRoutes(router, { link }) {
  router.add('GET', '/link/devices', (req, res, { userId }) => sendJson(res, 200, { devices: link.devices(userId) }));
  router.add('POST', '/link/ticket', (req, res, { userId }) => sendJson(res, 200, { ticket: link.issueTicket(userId) }));
}

// A listing of odd rows may hold names of several megabytes.
const LISTING_LIMIT = 32 * 1024 * 1024;

/** What tests and `make run` use: a machine credential, a machine taken offline and back, odd rows in the list. */
export function linkControlRoutes(router, { link }) {
  router.add('POST', '/__control/link/credential', (req, res) => sendJson(res, 200, { credential: link.mintCredential() }));

  router.add('POST', '/__control/link/machine', async (req, res) => {
    const { device, online } = await readJson(req);
    if (typeof online !== 'boolean') throw new HttpError(400, 'online tem de ser true ou false.');
    const machine = typeof device === 'string' ? link.demoMachine(device) : null;
    if (!machine) throw new HttpError(404, 'Esta máquina não existe.');
    machine.hold(!online);
    sendJson(res, 200, { ok: true, device: machine.record() });
  });

  router.add('POST', '/__control/link/listing', async (req, res) => {
    const { devices } = await readJson(req, LISTING_LIMIT);
    if (!Array.isArray(devices) || devices.some((d) => d === null || typeof d !== 'object' || Array.isArray(d))) {
      throw new HttpError(400, 'devices tem de ser uma lista de objetos.');
    }
    link.listAlso(devices);
    sendJson(res, 200, { ok: true, listed: devices.length });
  });
}
