import crypto from 'node:crypto';
import { randomToken, safeEqual } from '../secrets.js';

export const LINK_TICKET_TTL_MS = 30000;

const digest = (text) => crypto.createHash('sha256').update(text).digest('base64url');

/** One-use tickets for the client sockets, each for the account that asked for it. */
export function createTickets() {
  const tickets = new Map();
  return {
    issue(userId) {
      const now = Date.now();
      for (const [ticket, entry] of tickets) if (entry.expires <= now) tickets.delete(ticket);
      const ticket = randomToken();
      tickets.set(ticket, { userId, expires: now + LINK_TICKET_TTL_MS });
      return ticket;
    },
    /** Takes a ticket for good; its account when it was valid and unexpired, else null. */
    redeem(ticket) {
      const entry = ticket ? tickets.get(ticket) : undefined;
      if (!entry) return null;
      tickets.delete(ticket);
      return entry.expires > Date.now() ? entry.userId : null;
    },
    clear: () => tickets.clear(),
  };
}

/**
 * Machine credentials: what `kalvo link` presents as its bearer. Each belongs to one account
 * and only its digest is kept. A preset one (a setting) stands for what `kalvo login` gets.
 */
export function createMachineCredentials(preset, presetOwner) {
  const owners = new Map();
  return {
    mint(userId) {
      const credential = `klm_${randomToken(32)}`;
      owners.set(digest(credential), userId);
      return credential;
    },
    owner(credential) {
      if (!credential) return null;
      if (preset && safeEqual(credential, preset)) return presetOwner();
      return owners.get(digest(credential)) ?? null;
    },
  };
}

export function bearerOf(req) {
  const match = /^Bearer\s+(\S+)$/i.exec(req.headers.authorization ?? '');
  return match ? match[1] : null;
}
