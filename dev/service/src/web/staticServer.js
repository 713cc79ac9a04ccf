import fs from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { contentTypeOf } from './contentTypes.js';

/** Built assets carry a content hash in their names; everything else is checked on each load. */
const cacheControlOf = (file, base) =>
  file.startsWith(path.join(base, 'assets') + path.sep) ? 'public, max-age=31536000, immutable' : 'no-cache';

/** The file under `root` that a URL path names, or null when it would leave `root`. */
export function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, `.${path.posix.normalize(`/${decoded}`)}`);
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

async function readFileIfAny(file) {
  try {
    const stat = await fs.stat(file);
    return stat.isFile() ? await fs.readFile(file) : null;
  } catch {
    return null;
  }
}

/** Serves the built web client; any unknown path gets index.html (the client routes it). */
export function createStaticServer(root, requestLog) {
  const base = path.resolve(root);
  return http.createServer(async (req, res) => {
    requestLog.track(req, res, { prefix: 'web ', remember: false });
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { allow: 'GET, HEAD' });
      return res.end();
    }
    const pathname = new URL(req.url, 'http://web.invalid').pathname;
    const wanted = resolveInside(base, pathname);
    let file = wanted && wanted !== base ? wanted : null;
    let bytes = file ? await readFileIfAny(file) : null;
    if (!bytes) {
      file = path.join(base, 'index.html');
      bytes = await readFileIfAny(file);
    }
    if (!bytes) {
      res.writeHead(404, { 'content-type': 'text/plain; charset=utf-8' });
      return res.end(`O cliente web não está construído em ${base}.\n`);
    }
    res.writeHead(200, {
      'content-type': contentTypeOf(file),
      'content-length': bytes.length,
      'cache-control': cacheControlOf(file, base),
      'x-content-type-options': 'nosniff',
    });
    res.end(req.method === 'HEAD' ? undefined : bytes);
  });
}
