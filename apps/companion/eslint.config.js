import js from "@eslint/js";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

// Layers of src/, imported one way only: app → features → shared. Every folder of src/ that is
// neither shared nor the app is a feature, so a new feature folder is covered without a change here.
const SHARED = "lib|ui|identity|styles";
const shared = `./src/@(${SHARED})/**`;
const features = `./src/!(${SHARED}|app)/**`;
const app = "./src/{app/**,main.tsx}";
const notShared = `./src/{!(${SHARED})/**,main.tsx}`;

export default tseslint.config(
  { ignores: ["dist", "node_modules", "public/sw.js"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
    },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    plugins: { "import-x": importX },
    settings: {
      // Other modules are read with the TypeScript parser too, so cycles through them are seen.
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/extensions": [".ts", ".tsx", ".js"],
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".json"] })],
    },
    rules: {
      "import-x/no-cycle": "error",
      "import-x/no-restricted-paths": [
        "error",
        {
          basePath: import.meta.dirname,
          zones: [
            {
              target: shared,
              from: notShared,
              message: "Shared code (src/lib, src/ui, src/identity, src/styles) imports only shared code.",
            },
            { target: features, from: app, message: "A feature never imports the app layer (src/app, main.tsx)." },
          ],
        },
      ],
    },
  },
  {
    files: ["**/*.mjs", "public/**/*.js"],
    languageOptions: {
      globals: {
        process: "readonly",
        console: "readonly",
        Buffer: "readonly",
        URL: "readonly",
        fetch: "readonly",
        localStorage: "readonly",
      },
    },
  },
);
