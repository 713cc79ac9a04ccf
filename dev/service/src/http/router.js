/**
 * A route table: `add('GET', '/bots/:id/messages', handler, options)`. `match` gives the
 * handler and its options with the path's named parts, `{ allowed }` when only the method
 * differs, or null.
 */
export function createRouter() {
  const routes = [];
  return {
    add(method, pattern, handler, options = {}) {
      routes.push({ method, parts: pattern.split('/').filter(Boolean), handler, options });
    },
    match(method, pathname) {
      const segments = pathname.split('/').filter(Boolean);
      const allowed = [];
      for (const route of routes) {
        const params = matchParts(route.parts, segments);
        if (!params) continue;
        if (route.method === method) return { handler: route.handler, options: route.options, params };
        allowed.push(route.method);
      }
      return allowed.length ? { allowed } : null;
    },
  };
}

function matchParts(parts, segments) {
  if (parts.length !== segments.length) return null;
  const params = {};
  for (let i = 0; i < parts.length; i++) {
    if (parts[i].startsWith(':')) {
      try {
        params[parts[i].slice(1)] = decodeURIComponent(segments[i]);
      } catch {
        return null;
      }
    } else if (parts[i] !== segments[i]) {
      return null;
    }
  }
  return params;
}
