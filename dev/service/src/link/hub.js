import { WebSocketServer } from 'ws';
import { bearerOf, createMachineCredentials, createTickets } from './credentials.js';
import { Machine } from './machine.js';
import { readLinkSettings } from './settings.js';

const MAX_TEXT = 200;
const MAX_PATH = 4096;

/** A query value as machine text: absent is null; control characters or excess length refuse. */
function field(params, name, max) {
  const value = params.get(name);
  if (value === null || value === '') return null;
  if (value.length > max || [...value].some((c) => c < ' ' || c === '\u007f')) throw new Error(name);
  return value;
}

/** What a machine says of itself when it connects; null when the query is not acceptable. */
export function machineInfo(params) {
  try {
    const id = field(params, 'device', MAX_TEXT);
    if (!id) return null;
    return {
      id,
      info: {
        name: field(params, 'name', MAX_TEXT) ?? id,
        platform: field(params, 'platform', MAX_TEXT),
        version: field(params, 'version', MAX_TEXT),
        cwd: field(params, 'cwd', MAX_PATH),
      },
    };
  } catch {
    return null;
  }
}

/**
 * The Link hub: each account's machines, the client sockets (opened with a ticket) and the
 * machine sockets (opened by `kalvo link` with a machine credential).
 */
export function createLinkHub({ settings = readLinkSettings(), store, requestLog }) {
  const tickets = createTickets();
  const credentials = createMachineCredentials(settings.credential, () => store.user.id);
  const accounts = new Map();
  // Rows the demo account's list shows after its machines, as a test gave them.
  let extraRows = [];
  const wss = new WebSocketServer({ noServer: true, maxPayload: settings.maxFrameBytes });

  function account(userId) {
    let entry = accounts.get(userId);
    if (!entry) {
      entry = { machines: new Map(), sockets: 0 };
      accounts.set(userId, entry);
    }
    return entry;
  }

  function machineOf(userId, id) {
    const { machines } = account(userId);
    let machine = machines.get(id);
    if (!machine) {
      machine = new Machine(id, { maxBufferedBytes: settings.maxBufferedBytes });
      machines.set(id, machine);
    }
    return machine;
  }

  function accept(req, socket, head, userId, attach) {
    const entry = account(userId);
    requestLog.note(req.method, req.url, 101);
    wss.handleUpgrade(req, socket, head, (ws) => {
      entry.sockets += 1;
      // An oversize frame closes the socket (1009); the error itself needs no more.
      ws.on('error', () => {});
      ws.on('close', () => {
        entry.sockets -= 1;
      });
      attach(ws);
    });
  }

  return {
    devices: (userId) => [
      ...[...account(userId).machines.values()].map((m) => m.record()),
      ...(userId === store.user.id ? extraRows : []),
    ],
    listAlso(rows) {
      extraRows = rows;
    },
    issueTicket: (userId) => tickets.issue(userId),
    mintCredential: (userId = store.user.id) => credentials.mint(userId),
    /** The demo account's machine by id, or null. */
    demoMachine: (id) => account(store.user.id).machines.get(id) ?? null,

    /** Takes the upgrade of a /link/ path: a client or a machine socket, or a refusal. */
    upgrade(req, socket, head, url, refuse) {
      const isFull = (userId) => account(userId).sockets >= settings.maxConnections;
      if (url.pathname === '/link/client') {
        const userId = tickets.redeem(url.searchParams.get('ticket'));
        if (!userId) return refuse(401, 'Unauthorized');
        const machine = account(userId).machines.get(url.searchParams.get('device') ?? '');
        if (!machine) return refuse(404, 'Not Found');
        if (isFull(userId)) return refuse(429, 'Too Many Requests');
        return accept(req, socket, head, userId, (ws) => machine.addClient(ws));
      }
      if (url.pathname === '/link/machine') {
        const userId = credentials.owner(bearerOf(req));
        if (!userId) return refuse(401, 'Unauthorized');
        const found = machineInfo(url.searchParams);
        if (!found) return refuse(400, 'Bad Request');
        if (isFull(userId)) return refuse(429, 'Too Many Requests');
        return accept(req, socket, head, userId, (ws) => machineOf(userId, found.id).attachAgent(ws, found.info));
      }
      refuse(404, 'Not Found');
    },

    /** Like the rest of the service on reset: tickets and clients go; connected machines stay. */
    reset() {
      tickets.clear();
      extraRows = [];
      for (const { machines } of accounts.values()) {
        for (const [id, machine] of machines) {
          for (const client of machine.clients) client.terminate();
          machine.hold(false);
          if (!machine.agent) machines.delete(id);
        }
      }
    },

    close() {
      for (const { machines } of accounts.values()) for (const machine of machines.values()) machine.closeAll();
      wss.close();
    },
  };
}
