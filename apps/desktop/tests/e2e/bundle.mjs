// A test-only entry of the web client, bundled into one script to run in a window of the shell.
import { createRequire } from "node:module";
import path from "node:path";

import { repoRoot } from "./desktop.mjs";

const companion = path.join(repoRoot, "apps/companion");
const { build } = createRequire(path.join(companion, "package.json"))("esbuild");

// A worker imported as the web client's build imports it ("./file?worker&inline"): bundled on
// its own and started from a Blob.
const inlineWorker = {
  name: "inline-worker",
  setup(b) {
    b.onResolve({ filter: /\?worker&inline$/ }, (args) => ({
      path: path.resolve(args.resolveDir, `${args.path.replace(/\?worker&inline$/, "")}.ts`),
      namespace: "inline-worker",
    }));
    b.onLoad({ filter: /.*/, namespace: "inline-worker" }, async (args) => {
      const out = await build({ entryPoints: [args.path], bundle: true, write: false, format: "iife", target: "es2022" });
      const code = JSON.stringify(out.outputFiles[0].text);
      return {
        contents: `const url = URL.createObjectURL(new Blob([${code}], { type: "text/javascript" }));
export default class { constructor() { return new Worker(url); } }`,
        loader: "js",
      };
    });
  },
};

export async function bundleEntry(entry) {
  const out = await build({
    plugins: [inlineWorker],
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
