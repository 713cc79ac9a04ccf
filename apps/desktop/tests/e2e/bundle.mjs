// A test-only entry of the web client, bundled into one script to run in a window of the shell.
import { createRequire } from "node:module";
import path from "node:path";

import { repoRoot } from "./desktop.mjs";

const companion = path.join(repoRoot, "apps/companion");
const { build } = createRequire(path.join(companion, "package.json"))("esbuild");

export async function bundleEntry(entry) {
  const out = await build({
    entryPoints: [path.join(companion, entry)],
    bundle: true,
    write: false,
    format: "iife",
    target: "es2022",
    jsx: "automatic",
    // the window already has the client's style sheet
    loader: { ".css": "empty" },
    define: { "import.meta.env": "{}", "process.env.NODE_ENV": '"production"' },
  });
  return out.outputFiles[0].text;
}
