// The workspace harness page built like the app (minified, React in production mode) and
// served on a loopback port, with the Chromium that the benchmarks drive it in.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { chromium } from "playwright-core";
import { build } from "vite";
import { launchOptions } from "../e2e/browser.mjs";
import { keepOffline } from "../e2e/offline.mjs";

const here = resolve(import.meta.dirname, "..");
const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
};

// Resolves with the page's address (append "?device=…") and a function that stops serving it.
async function serveWorkspacePage(port) {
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

// Every page notes its long tasks in `window.__long` ({ at, ms }) from its start.
const noteLongTasks = `window.__long = [];
new PerformanceObserver((list) => { for (const e of list.getEntries()) window.__long.push({ at: e.startTime, ms: e.duration }); }).observe({ type: "longtask", buffered: true });`;

// The page served on `port` and a browser; `open(script)` gives a fresh page of the machine
// "Bancada" whose transport `script` sets up before the page's own code runs.
export async function workspaceBench(port) {
  const served = await serveWorkspacePage(port);
  const browser = await chromium.launch(launchOptions());
  return {
    async open(script) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
      await keepOffline(context);
      await context.addInitScript({ content: `${noteLongTasks}\n${script}` });
      const page = await context.newPage();
      await page.goto(`${served.url}?device=m1&name=Bancada`);
      return { context, page };
    },
    async close() {
      await browser.close();
      served.stop();
    },
  };
}
