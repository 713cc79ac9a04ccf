import crypto from 'node:crypto';
import { readJson } from '../http/body.js';
import { HttpError, sendEmpty, sendJson } from '../http/send.js';
import { randomToken } from '../secrets.js';

/** How long a code of `kalvo login` can be approved and redeemed. */
export const DEVICE_CODE_TTL_MS = 10 * 60 * 1000;
/** Seconds `kalvo login` waits between two asks for its credential. */
export const DEVICE_POLL_SECONDS = 1;
export const DEVICE_GRANT = 'urn:ietf:params:oauth:grant-type:device_code';

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789';
const UNKNOWN = 'Código desconhecido ou expirado. Pede um novo no terminal.';

const digest = (text) => crypto.createHash('sha256').update(text).digest('base64url');

/** Eight characters of A–Z and 0–9, shown as XXXX-XXXX. */
export function newUserCode() {
  const chars = Array.from({ length: 8 }, () => ALPHABET[crypto.randomInt(ALPHABET.length)]).join('');
  return `${chars.slice(0, 4)}-${chars.slice(4)}`;
}

/** A typed code in the stored form, or null when it cannot be one (any case, dash optional). */
export function canonicalUserCode(value) {
  if (typeof value !== 'string') return null;
  const text = value.trim().toUpperCase();
  const match = /^([A-Z0-9]{4})-?([A-Z0-9]{4})$/.exec(text);
  return match ? `${match[1]}-${match[2]}` : null;
}

const oauthError = (code, message) => new HttpError(400, message, { code });

/**
 * The device authorisation of `kalvo login`: the tool asks a code, the signed-in user approves
 * it in the device page, the tool redeems it once for a machine credential of that account.
 * Codes live in `store.deviceCodes` (user code → entry) and go with a reset.
 */
export function deviceRoutes(router, { store, link, web }) {
  const live = (entry) => entry && entry.expires > Date.now();
  const prune = () => {
    for (const [code, entry] of store.deviceCodes) if (!live(entry)) store.deviceCodes.delete(code);
  };

  router.add(
    'POST',
    '/oauth2/device/code',
    (req, res) => {
      prune();
      let userCode;
      do userCode = newUserCode();
      while (store.deviceCodes.has(userCode));
      const deviceCode = randomToken(32);
      store.deviceCodes.set(userCode, { device: digest(deviceCode), expires: Date.now() + DEVICE_CODE_TTL_MS, approvedBy: null });
      const page = `${web.url}/device`;
      sendJson(res, 200, {
        device_code: deviceCode,
        user_code: userCode,
        verification_uri: page,
        verification_uri_complete: `${page}?user_code=${encodeURIComponent(userCode)}`,
        expires_in: DEVICE_CODE_TTL_MS / 1000,
        interval: DEVICE_POLL_SECONDS,
      });
    },
    { public: true },
  );

  router.add(
    'POST',
    '/oauth2/token',
    async (req, res) => {
      const { grant_type: grant, device_code: deviceCode } = await readJson(req);
      if (grant !== DEVICE_GRANT) throw oauthError('unsupported_grant_type', 'Só se aceitam códigos de dispositivo.');
      const wanted = typeof deviceCode === 'string' ? digest(deviceCode) : null;
      const found = [...store.deviceCodes].find(([, entry]) => entry.device === wanted);
      if (!found || found[1].redeemed) throw oauthError('invalid_grant', 'Código de dispositivo desconhecido ou já usado.');
      const [userCode, entry] = found;
      if (!live(entry)) {
        store.deviceCodes.delete(userCode);
        throw oauthError('expired_token', 'O código expirou. Corre kalvo login de novo.');
      }
      if (!entry.approvedBy) throw oauthError('authorization_pending', 'À espera da aprovação na página do dispositivo.');
      // Kept until it expires, so the device page can still tell it was used.
      entry.redeemed = true;
      sendJson(res, 200, { access_token: link.mintCredential(entry.approvedBy), token_type: 'Bearer' });
    },
    { public: true },
  );

  router.add('POST', '/oauth2/device/approve', async (req, res, { userId }) => {
    const { userCode } = await readJson(req);
    const entry = store.deviceCodes.get(canonicalUserCode(userCode));
    if (!live(entry)) throw new HttpError(400, UNKNOWN);
    if (entry.approvedBy) throw new HttpError(400, 'Este código já foi usado.');
    entry.approvedBy = userId;
    sendEmpty(res);
  });
}
