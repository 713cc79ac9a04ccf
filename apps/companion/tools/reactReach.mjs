// ESLint rule: a module imports nothing that reaches React at run time, directly or through
// the modules it imports. React is reached by importing react or react-dom, a package that
// depends on React, or a component (.tsx, whose JSX imports React's runtime). Type-only imports
// are left out: they are erased from the bundle.
import { existsSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import ts from "typescript";

const REACT = /^react(-dom)?(\/|$)/;
const EXTENSIONS = [".ts", ".tsx", ".js"];

/** The run-time import specifiers of a source: imports, re-exports and import() calls. */
function runtimeSpecifiers(file) {
  const source = ts.createSourceFile(file, readFileSync(file, "utf8"), ts.ScriptTarget.Latest, true);
  const found = [];
  const visit = (node) => {
    if (ts.isImportDeclaration(node) && !node.importClause?.isTypeOnly) found.push(node.moduleSpecifier.text);
    else if (ts.isExportDeclaration(node) && node.moduleSpecifier && !node.isTypeOnly) found.push(node.moduleSpecifier.text);
    else if (ts.isCallExpression(node) && node.expression.kind === ts.SyntaxKind.ImportKeyword) {
      const [first] = node.arguments;
      if (first && ts.isStringLiteralLike(first)) found.push(first.text);
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return found;
}

// Parsed once per file version: the walks of one lint run share most modules.
const parsed = new Map();
function specifiersOf(file) {
  const key = `${file}:${statSync(file).mtimeMs}`;
  if (!parsed.has(key)) parsed.set(key, runtimeSpecifiers(file));
  return parsed.get(key);
}

function resolveRelative(specifier, fromFile) {
  const base = path.resolve(path.dirname(fromFile), specifier);
  const candidates = [base, ...EXTENSIONS.map((ext) => base + ext), ...EXTENSIONS.map((ext) => path.join(base, `index${ext}`))];
  return candidates.find((candidate) => existsSync(candidate) && statSync(candidate).isFile());
}

// A package reaches React when it declares React among its own dependencies.
function packageNeedsReact(specifier, fromFile) {
  const parts = specifier.split("/");
  const name = specifier.startsWith("@") ? parts.slice(0, 2).join("/") : parts[0];
  for (let dir = path.dirname(fromFile); ; dir = path.dirname(dir)) {
    const manifest = path.join(dir, "node_modules", name, "package.json");
    if (existsSync(manifest)) {
      const { dependencies = {}, peerDependencies = {} } = JSON.parse(readFileSync(manifest, "utf8"));
      return ["react", "react-dom"].some((react) => react in dependencies || react in peerDependencies);
    }
    if (dir === path.dirname(dir)) return false;
  }
}

/** The chain of modules from `specifier` (imported by `fromFile`) to React, or null. */
export function reactChain(specifier, fromFile) {
  const seen = new Set();
  const walk = (spec, from) => {
    if (REACT.test(spec)) return [spec];
    if (!spec.startsWith(".")) return packageNeedsReact(spec, from) ? [spec] : null;
    const file = resolveRelative(spec, from);
    if (!file || seen.has(file)) return null;
    seen.add(file);
    if (file.endsWith(".tsx")) return [file];
    for (const next of specifiersOf(file)) {
      const chain = walk(next, file);
      if (chain) return [file, ...chain];
    }
    return null;
  };
  return walk(specifier, fromFile);
}

export const noReactReach = {
  meta: {
    type: "problem",
    schema: [{ type: "object", properties: { message: { type: "string" } }, additionalProperties: false }],
  },
  create(context) {
    const message = context.options[0]?.message ?? "This module imports no React.";
    const root = context.cwd;
    const check = (node) => {
      if (node.importKind === "type" || node.exportKind === "type") return;
      if (node.source?.type !== "Literal" || typeof node.source.value !== "string") return;
      const chain = reactChain(node.source.value, context.filename);
      if (!chain) return;
      const through = chain.map((step) => (path.isAbsolute(step) ? path.relative(root, step) : step)).join(" → ");
      context.report({ node, message: `${message} "${node.source.value}" reaches React: ${through}.` });
    };
    return {
      ImportDeclaration: check,
      ExportNamedDeclaration: check,
      ExportAllDeclaration: check,
      ImportExpression: check,
    };
  },
};
