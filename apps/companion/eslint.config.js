import js from "@eslint/js";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";
import { noReactReach } from "./tools/reactReach.mjs";

import { readdirSync } from "node:fs";

// Layers of src/, imported one way only: app → features → shared. What every feature may use is
// named here once: the shared folders, and the modules the Layout makes common to all features.
const SHARED = ["lib", "ui", "identity", "styles"];
const COMMON = ["./src/markdown/**", "./src/desktop/bridge/**"];
// Every other folder of src/ is a feature, read from the tree so a new folder is covered unedited.
const FEATURES = readdirSync(`${import.meta.dirname}/src`, { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && ![...SHARED, "app"].includes(entry.name))
  .map((entry) => entry.name);
const shared = `./src/@(${SHARED.join("|")})/**`;
const features = `./src/!(${[...SHARED, "app"].join("|")})/**`;
const app = "./src/{app/**,main.tsx}";
const notShared = `./src/{!(${SHARED.join("|")})/**,main.tsx}`;

const featureZones = FEATURES.map((name) => ({
  target: `./src/${name}/**`,
  from: `./src/!(${[name, ...SHARED, "app"].join("|")})/**`,
  except: COMMON,
  message: `A feature imports only shared code and ${COMMON.join(", ")}; the app hands it the rest.`,
}));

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
            ...featureZones,
            // What every feature may import must not lead back into the rest of its own feature.
            {
              target: "./src/desktop/bridge/**",
              from: ["./src/desktop/*", "./src/desktop/!(bridge)/**"],
              message: "The desktop bridge, common to every feature, imports nothing else of src/desktop.",
            },
          ],
        },
      ],
    },
  },
  {
    // The ACP SDK is a development dependency: its types describe the wire, nothing of it ships.
    files: ["src/**/*.{ts,tsx}"],
    rules: {
      "@typescript-eslint/no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              regex: "^@agentclientprotocol/sdk(/|$)",
              allowTypeImports: true,
              message: "Import only types from the ACP SDK.",
            },
          ],
        },
      ],
    },
  },
  {
    // Link's protocol side (connection, transports, session manager, transcript, cache) holds no
    // React, neither directly nor through what it imports.
    files: ["src/link/protocol/**"],
    plugins: { layers: { rules: { "no-react-reach": noReactReach } } },
    rules: { "layers/no-react-reach": ["error", { message: "Link's protocol side imports no React." }] },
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
