// Order of the shared chunks' preload hints in the page shell.
const preloadOrder = ["jsx-runtime", "index.es", "api", "Lockup"];

const tagPattern = /\s*<(script type="module"[^>]*><\/script|link rel="(?:modulepreload|stylesheet)"[^>]*)>/g;

function rank(tag: string): number {
  if (tag.startsWith("<script")) return 0;
  if (tag.includes('rel="stylesheet"')) return 10;
  const name = /\/assets\/(.+)-[\w-]{8}\.js"/.exec(tag)?.[1] ?? "";
  const at = preloadOrder.indexOf(name);
  return at < 0 ? 5 : 1 + at;
}

export function orderShellHead(html: string): string {
  const tags = [...html.matchAll(tagPattern)].map((m) => `<${m[1]}>`);
  if (tags.length === 0) return html;
  const stripped = html.replace(tagPattern, "");
  const ordered = [...tags]
    .sort((a, b) => rank(a) - rank(b))
    .map((t) => `    ${t}`)
    .join("\n");
  return stripped.replace(/\n?\s*<\/head>/, `\n${ordered}\n  </head>`);
}
