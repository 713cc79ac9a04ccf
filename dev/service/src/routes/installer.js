import fs from 'node:fs';
import { sendRaw } from '../http/send.js';

const script = fs.readFileSync(new URL('../cli/install.sh', import.meta.url), 'utf8');

/** The installer script of the set-up page's first step (`curl -fsSL … | bash`). */
export function installerRoutes(router) {
  router.add('GET', '/cli/install.sh', (req, res) => sendRaw(res, 200, script, 'text/x-shellscript; charset=utf-8'), { public: true });
}
