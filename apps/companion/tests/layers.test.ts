import { ESLint } from "eslint";
import path from "node:path";
import { describe, expect, it } from "vitest";

// The lint step's own configuration, run on probe modules placed in the real tree.
const root = path.resolve(import.meta.dirname, "..");
const eslint = new ESLint({ cwd: root });
const LAYER_RULES = new Set(["import-x/no-restricted-paths", "import-x/no-cycle"]);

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
