import { WebSocketServer } from 'ws';
import { randomToken } from '../secrets.js';

export const TICKET_TTL_MS = 30000;

/** Live events: one-use tickets, and a socket per client that gets every change. */
export function createLive() {
  const tickets = new Map();
  const wss = new WebSocketServer({ noServer: true });

  wss.on('connection', (socket) => {
    socket.on('message', (data, isBinary) => {
      if (!isBinary && data.toString() === 'ping') socket.send('pong');
    });
  });

  return {
    issueTicket(userId) {
      const ticket = randomToken();
      tickets.set(ticket, { userId, expires: Date.now() + TICKET_TTL_MS });
      return ticket;
    },

    /** Takes a ticket for good; true when it was valid and unexpired. */
    redeem(ticket) {
      const entry = ticket ? tickets.get(ticket) : undefined;
      if (!entry) return false;
      tickets.delete(ticket);
      return entry.expires > Date.now();
    },

    accept(req, socket, head) {
      wss.handleUpgrade(req, socket, head, (ws) => wss.emit('connection', ws, req));
    },

    broadcast(event) {
      const text = JSON.stringify(event);
      for (const client of wss.clients) if (client.readyState === client.OPEN) client.send(text);
    },

    reset() {
      tickets.clear();
    },

    close() {
      for (const client of wss.clients) client.terminate();
      wss.close();
    },
  };
}
