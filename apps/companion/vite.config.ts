import { readFile, writeFile } from "node:fs/promises";
import { resolve } from "node:path";
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { chunkFileName, chunkFor } from "./tools/chunks";
import { installerOrigin } from "./tools/installerOrigin";
import { orderShellHead } from "./tools/shellHead";

const DEFAULT_API_BASE = "http://127.0.0.1:8787";

// The service worker lives in public/ as plain script; the API base it posts
// push decisions to is written into the copy in dist/ at the end of the build.
function serviceWorkerApiBase(apiBase: string): Plugin {
  return {
    name: "kalvo-sw-api-base",
    apply: "build",
    async closeBundle() {
      const file = resolve(__dirname, "dist/sw.js");
      const text = await readFile(file, "utf8");
      await writeFile(file, text.replace('"__KALVO_API_BASE__"', JSON.stringify(apiBase)));
    },
  };
}

// Keeps the page shell's head in the order the shell expects: entry, the
// preloads of the four shared chunks, then the style sheet.
function shellHeadOrder(): Plugin {
  return {
    name: "kalvo-shell-head",
    apply: "build",
    enforce: "post",
    transformIndexHtml: { order: "post", handler: (html) => orderShellHead(html) },
  };
}

export default defineConfig(({ mode }) => {
  const apiBase = process.env.VITE_API_BASE_URL || DEFAULT_API_BASE;
  const define =
    mode === "test"
      ? {}
      : {
          "import.meta.env.VITE_API_BASE_URL": JSON.stringify(apiBase),
          "import.meta.env.VITE_INSTALLER_ORIGIN": JSON.stringify(installerOrigin(process.env.VITE_INSTALLER_ORIGIN, apiBase)),
        };
  return {
    plugins: [react(), tailwindcss(), shellHeadOrder(), serviceWorkerApiBase(apiBase)],
    define,
    server: { host: "127.0.0.1", port: 5173 },
    build: {
      outDir: "dist",
      emptyOutDir: true,
      target: "es2022",
      cssCodeSplit: false,
      modulePreload: { polyfill: false },
      rollupOptions: {
        output: {
          entryFileNames: "assets/index-[hash].js",
          chunkFileNames: chunkFileName,
          assetFileNames: (info) =>
            (info.names[0] ?? "").endsWith(".css") ? "assets/index-[hash][extname]" : "assets/[name]-[hash][extname]",
          manualChunks: (id) => chunkFor(id),
        },
      },
    },
  };
});
