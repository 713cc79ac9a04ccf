import { HttpError, sendEmpty, sendJson } from '../http/send.js';
import { readJson } from '../http/body.js';
import { randomToken, safeEqual } from '../secrets.js';

const RESET_TTL_MS = 30 * 60 * 1000;
const MIN_PASSWORD = 8;

const text = (value) => (typeof value === 'string' ? value : '');

export function authRoutes(router, { store }) {
  router.add(
    'POST',
    '/auth/login',
    async (req, res) => {
      const { email, password } = await readJson(req);
      // Both checks always run, so a wrong e-mail takes as long as a wrong password.
      const emailOk = safeEqual(text(email).trim().toLowerCase(), store.user.email);
      const passwordOk = safeEqual(text(password), store.password);
      if (!(emailOk && passwordOk)) throw new HttpError(401, 'Email ou palavra-passe errados.');
      const token = randomToken();
      store.sessions.set(token, store.user.id);
      sendJson(res, 200, { token, user: store.user, tenant: store.tenant });
    },
    { public: true },
  );

  router.add('GET', '/auth/me', (req, res) => sendJson(res, 200, { user: store.user, tenant: store.tenant }));

  router.add(
    'POST',
    '/auth/logout',
    (req, res, { token }) => {
      if (token) store.sessions.delete(token);
      sendEmpty(res);
    },
    { public: true },
  );

  router.add(
    'POST',
    '/auth/password-reset',
    async (req, res) => {
      const { email } = await readJson(req);
      // The answer never tells whether the address has an account.
      if (text(email).trim().toLowerCase() === store.user.email) {
        const token = randomToken();
        store.resetTokens.set(token, Date.now() + RESET_TTL_MS);
        store.outbox.push({ to: store.user.email, subject: 'Repor a palavra-passe', token });
      }
      sendEmpty(res);
    },
    { public: true },
  );

  router.add(
    'POST',
    '/auth/password-reset/confirm',
    async (req, res) => {
      const { token, password } = await readJson(req);
      const expires = store.resetTokens.get(text(token));
      if (!expires || expires < Date.now()) throw new HttpError(400, 'Esta ligação já não é válida. Pede uma nova.');
      if (text(password).length < MIN_PASSWORD) throw new HttpError(400, `A palavra-passe tem de ter pelo menos ${MIN_PASSWORD} caracteres.`);
      store.resetTokens.delete(text(token));
      store.password = password;
      store.sessions.clear();
      sendEmpty(res);
    },
    { public: true },
  );
}
