import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { readLinkSettings } from './link/settings.js';

const packageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

function whole(name, value, fallback, max) {
  if (value === undefined || value === '') return fallback;
  const n = Number(value);
  if (!Number.isInteger(n) || n < 0 || n > max) throw new Error(`${name} inválido: ${value}`);
  return n;
}

/** Reads the service's settings from an environment; every setting has a default. */
export function readSettings(env = process.env) {
  return {
    host: '127.0.0.1',
    apiPort: whole('KALVO_SERVICE_PORT', env.KALVO_SERVICE_PORT, 8787, 65535),
    webPort: whole('KALVO_WEB_PORT', env.KALVO_WEB_PORT, 8788, 65535),
    webDist: env.KALVO_WEB_DIST
      ? path.resolve(env.KALVO_WEB_DIST)
      : path.resolve(packageDir, '../../apps/companion/dist'),
    demoPassword: env.KALVO_DEMO_PASSWORD || 'kalvo-demo',
    // Pause between the events of a scripted run, so a client sees it stream.
    streamDelayMs: whole('KALVO_STREAM_DELAY_MS', env.KALVO_STREAM_DELAY_MS, 40, 60000),
    link: readLinkSettings(env, whole),
  };
}
