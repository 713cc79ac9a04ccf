const SECRET_PARAMS = new Set(['ticket', 'token', 'access_token', 'password']);
const KEEP = 1000;

/** The path as it may be logged: secret query values are masked. */
export function loggablePath(url) {
  const parsed = new URL(url, 'http://service.invalid');
  for (const key of [...parsed.searchParams.keys()]) {
    if (SECRET_PARAMS.has(key.toLowerCase())) parsed.searchParams.set(key, '***');
  }
  return parsed.pathname + parsed.search;
}

/** One line per finished request to `write`, and the last API requests kept for tests. */
export function createRequestLog(write) {
  let entries = [];
  return {
    /** Call at the start of a request; logs once the answer is finished or cut. */
    track(req, res, { prefix = '', remember = true } = {}) {
      const started = process.hrtime.bigint();
      const method = req.method;
      const path = loggablePath(req.url);
      res.once('close', () => {
        const ms = Number((process.hrtime.bigint() - started) / 1000000n);
        const status = res.statusCode;
        write(`${prefix}${method} ${path} ${status} ${ms}ms`);
        if (remember) {
          entries.push({ method, path, status });
          if (entries.length > KEEP) entries = entries.slice(-KEEP);
        }
      });
    },
    /** For upgraded sockets, which never get a response object. */
    note(method, url, status) {
      const path = loggablePath(url);
      write(`${method} ${path} ${status} 0ms`);
      entries.push({ method, path, status });
    },
    entries: () => entries.slice(),
    clear() {
      entries = [];
    },
  };
}
