import { ESLint } from "eslint";
import path from "node:path";
import { describe, expect, it } from "vitest";

// The lint step's own configuration, run on probe modules placed in the real tree.
const root = path.resolve(import.meta.dirname, "..");
const eslint = new ESLint({ cwd: root });
const LAYER_RULES = new Set(["import-x/no-restricted-paths", "import-x/no-cycle", "no-restricted-imports"]);

async function layerFaults(file: string, source: string): Promise<string[]> {
  const [result] = await eslint.lintText(source, { filePath: path.join(root, file) });
  return (result?.messages ?? []).filter((m) => m.ruleId && LAYER_RULES.has(m.ruleId)).map((m) => m.ruleId ?? "");
}

describe("import layers of src/", () => {
  it.each([
    ["src/ui/Probe.ts", `import { routeFor } from "../app/routes";`, ["import-x/no-restricted-paths"]],
    ["src/lib/Probe.ts", `import { useAuth } from "../auth/useAuth";`, ["import-x/no-restricted-paths"]],
    ["src/auth/Probe.ts", `import { routeFor } from "../app/routes";`, ["import-x/no-restricted-paths"]],
    ["src/agents/Probe.ts", `import { routeFor } from "../app/routes";`, ["import-x/no-restricted-paths"]],
    // one feature never imports another, in either direction of the old composer–conversation pair
    ["src/link/Probe.ts", `import { machineStatus } from "../sidebar/machineStatus";`, ["import-x/no-restricted-paths"]],
    ["src/composer/Probe.ts", `import { openThread } from "../conversation/threadStore";`, ["import-x/no-restricted-paths"]],
    ["src/conversation/Probe.ts", `import { Composer } from "../composer/Composer";`, ["import-x/no-restricted-paths"]],
    ["src/settings/Probe.ts", `import { hardenDesktop } from "../desktop/hardening";`, ["import-x/no-restricted-paths"]],
    ["src/markdown/Probe.ts", `import { useAuth } from "../auth/useAuth";`, ["import-x/no-restricted-paths"]],
    // what every feature may use: the shared folders, the desktop bridge and markdown/
    [
      "src/link/Probe.ts",
      `import { isDesktop } from "../desktop/bridge/host";\nimport { MarkdownText } from "../markdown/MarkdownText";\nimport { Icon } from "../ui/Icon";`,
      [],
    ],
    // Link's protocol side holds no React, directly or through a component
    ["src/link/protocol/Probe.ts", `import { useState } from "react";`, ["no-restricted-imports"]],
    ["src/link/protocol/Probe.ts", `import { DiffView } from "../items/DiffView";`, ["import-x/no-restricted-paths"]],
    ["src/link/protocol/Probe.ts", `import { stripTerminalEscapes } from "./terminalEscapes";`, []],
    ["src/app/routes.ts", `import { AppRouter } from "./AppRouter";`, ["import-x/no-cycle"]],
    ["src/app/Probe.ts", `import { LoginScreen } from "../auth/LoginScreen";\nimport { api } from "../lib/api";`, []],
    ["src/auth/Probe.ts", `import { navigate } from "../lib/navigation";\nimport { Note } from "../ui/Note";`, []],
    ["src/ui/Probe.ts", `import { navigate } from "../lib/navigation";`, []],
  ])(
    "%s: %s",
    async (file, imports, expected) => {
      expect(await layerFaults(file, imports)).toEqual(expected);
    },
    30_000,
  );
});
