import { ESLint } from "eslint";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { reactChain } from "../tools/reactReach.mjs";

// The lint step's own configuration, run on probe modules placed in the real tree.
const root = path.resolve(import.meta.dirname, "..");
const eslint = new ESLint({ cwd: root });
const LAYER_RULES = new Set(["import-x/no-restricted-paths", "import-x/no-cycle", "layers/no-react-reach"]);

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
    ["src/ui/Probe.ts", `export const routes = () => import("../app/routes");`, ["import-x/no-restricted-paths"]],
    // the bridge every feature may import leads back into no other part of the desktop feature
    ["src/desktop/bridge/Probe.ts", `import { hardenDesktop } from "../hardening";`, ["import-x/no-restricted-paths"]],
    ["src/desktop/bridge/Probe.ts", `import { pickTarget } from "../quick/pickTarget";`, ["import-x/no-restricted-paths"]],
    [
      "src/desktop/bridge/Probe.ts",
      `import { ShellEvent } from "./shellEvents";\nimport { isRecord } from "../../lib/isRecord";`,
      [],
    ],
    // what every feature may use: the shared folders, the desktop bridge and markdown/
    [
      "src/link/Probe.ts",
      `import { isDesktop } from "../desktop/bridge/host";\nimport { MarkdownText } from "../markdown/MarkdownText";\nimport { Icon } from "../ui/Icon";`,
      [],
    ],
    // Link's protocol side holds no React: directly, lazily, through a component, a .ts hook or a package
    ["src/link/protocol/Probe.ts", `import { useState } from "react";`, ["layers/no-react-reach"]],
    ["src/link/protocol/Probe.ts", `export const load = () => import("react-dom/client");`, ["layers/no-react-reach"]],
    ["src/link/protocol/Probe.ts", `import { DiffView } from "../items/DiffView";`, ["layers/no-react-reach"]],
    ["src/link/protocol/Probe.ts", `import { useAutoGrow } from "../../ui/useAutoGrow";`, ["layers/no-react-reach"]],
    ["src/link/protocol/Probe.ts", `export { navigate } from "../../lib/navigation";`, ["layers/no-react-reach"]],
    ["src/link/protocol/Probe.ts", `import { Xmark } from "iconoir-react";`, ["layers/no-react-reach"]],
    [
      "src/link/protocol/Probe.ts",
      `import type { ReactNode } from "react";\nimport { stripTerminalEscapes } from "./terminalEscapes";\nimport { desktopHost } from "../../desktop/bridge/host";`,
      [],
    ],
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

describe("reaching React through imported modules", () => {
  const dir = mkdtempSync(path.join(tmpdir(), "react-reach-"));
  afterAll(() => rmSync(dir, { recursive: true, force: true }));
  const write = (files: Record<string, string>) => {
    for (const [name, text] of Object.entries(files)) writeFileSync(path.join(dir, name), text);
  };

  it("follows run-time imports to React and names the way there", () => {
    write({
      "a.ts": `import { b } from "./b";\nexport type { T } from "./typesOnly";`,
      "b.ts": `export const b = () => import("./c");`,
      "c.ts": `export * from "react";`,
      "typesOnly.ts": `import type { ReactNode } from "react";\nexport type T = ReactNode;`,
    });
    expect(reactChain("./a", path.join(dir, "probe.ts"))).toEqual(
      ["a.ts", "b.ts", "c.ts", "react"].map((step) => (step === "react" ? step : path.join(dir, step))),
    );
    expect(reactChain("./typesOnly", path.join(dir, "probe.ts"))).toBeNull();
  });

  it("ends on a cycle of modules without React", () => {
    write({ "x.ts": `import "./y";`, "y.ts": `import "./x";\nimport "./missing";` });
    expect(reactChain("./x", path.join(dir, "probe.ts"))).toBeNull();
  });
});
