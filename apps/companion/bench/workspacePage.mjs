// The workspace harness page built like the app (minified, React in production mode) and
// served on a loopback port, for the benchmarks that drive it in Chromium.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { build } from "vite";

const here = resolve(import.meta.dirname, "..");
const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
};

// Resolves with the page's address (append "?device=…") and a function that stops serving it.
export async function serveWorkspacePage(port) {
  const out = mkdtempSync(join(tmpdir(), "kalvo-workspace-bench-"));
  await build({
    root: here,
    configFile: false,
    logLevel: "error",
    publicDir: false,
    plugins: [react(), tailwindcss()],
    build: {
      outDir: out,
      emptyOutDir: true,
      target: "es2022",
      rollupOptions: { input: resolve(here, "e2e/workspaceHarness.html") },
    },
  });
  const server = createServer((req, res) => {
    try {
      const path = new URL(req.url, "http://x").pathname;
      const body = readFileSync(join(out, path === "/" ? "e2e/workspaceHarness.html" : path));
      res.writeHead(200, { "content-type": types[extname(path)] ?? "application/octet-stream" }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(port, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${port}/e2e/workspaceHarness.html`,
    stop: () => {
      server.close();
      rmSync(out, { recursive: true, force: true });
    },
  };
}
