import crypto from 'node:crypto';

/** An unguessable token (sign-in sessions, live tickets, reset links). */
export function randomToken(bytes = 24) {
  return crypto.randomBytes(bytes).toString('base64url');
}

/** Compares two texts in time independent of where they differ (and of their lengths). */
export function safeEqual(a, b) {
  const digest = (text) => crypto.createHash('sha256').update(String(text)).digest();
  return crypto.timingSafeEqual(digest(a), digest(b));
}
