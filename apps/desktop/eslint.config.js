import js from "@eslint/js";
import globals from "globals";

// The shell's JavaScript, held to the web client's rules: the page script that ships in every
// page runs in the browser; the tools, desktop end-to-end tests and benchmarks run on Node.
export default [
  { ignores: ["node_modules"] },
  js.configs.recommended,
  { languageOptions: { ecmaVersion: 2024, sourceType: "module", globals: globals.node } },
  { files: ["src/framework/host/**/*.js"], languageOptions: { sourceType: "script", globals: globals.browser } },
];
