// Sizes of the web build: every file raw and Brotli-compressed (as the shell
// stores them), the total, and what each small window loads at start.
// Usage: npm run build && npm run bench:size [-- distDir]
import { readdir, readFile } from "node:fs/promises";
import { join, relative } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const dist = process.argv[2] || new URL("../dist", import.meta.url).pathname;

async function files(dir) {
  const out = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) out.push(...(await files(path)));
    else out.push(path);
  }
  return out;
}

const brotli = (bytes) =>
  brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).length;

const table = new Map();
for (const path of (await files(dist)).sort()) {
  const bytes = await readFile(path);
  table.set(`/${relative(dist, path)}`, { raw: bytes.length, br: brotli(bytes) });
}

const kb = (n) => `${(n / 1024).toFixed(1).padStart(8)} KiB`;
const row = (name, { raw, br }) => console.log(`${name.padEnd(44)} ${kb(raw)} ${kb(br)}`);
const sum = (keys) =>
  keys.reduce((acc, k) => ({ raw: acc.raw + table.get(k).raw, br: acc.br + table.get(k).br }), { raw: 0, br: 0 });

console.log(`${"file".padEnd(44)} ${"raw".padStart(12)} ${"brotli".padStart(12)}`);
for (const [name, size] of table) row(name, size);
const all = sum([...table.keys()]);
row(`total (${table.size} files)`, all);

// The start set: the page shell, everything it references, and the window's page chunk.
const shell = await readFile(join(dist, "index.html"), "utf8");
const referenced = [...shell.matchAll(/(?:src|href)="(\/assets\/[^"]+)"/g)].map((m) => m[1]);
console.log("");
for (const page of ["QuickPanel", "TrayPanel", "ToastPanel"]) {
  const chunk = [...table.keys()].find((k) => k.startsWith(`/assets/${page}-`));
  if (!chunk) throw new Error(`no chunk for ${page}`);
  const start = ["/index.html", ...referenced, chunk];
  row(`start set of the ${page} window (${start.length} files)`, sum(start));
}
const main = sum(["/index.html", ...referenced]);
row(`start set of the main window (${referenced.length + 1} files)`, main);
console.log(`\nBrotli ratio of the whole build: ${(all.br / all.raw).toFixed(3)}`);
