// Names of the shared chunks every window preloads; everything else is either
// in the entry script or in the lazily loaded page chunk that imports it.
const rules: ReadonlyArray<readonly [RegExp, string]> = [
  [/\/node_modules\/(react|react-dom|scheduler)\//, "jsx-runtime"],
  [/\/node_modules\/(motion|framer-motion|motion-dom|motion-utils)\//, "index.es"],
  [/\/src\/identity\/ThinkingOrb\.tsx$/, "index.es"],
  [/\/src\/lib\/(api|request|apiError|runStream|sse|backoff|config|storage|token)\.ts$/, "api"],
  [/\/src\/identity\/Lockup\.tsx$/, "Lockup"],
  // the small windows' height observer rides with a chunk every window preloads,
  // so a small window loads no chunk beyond its own page
  [/\/src\/desktop\/useReportedHeight\.ts$/, "Lockup"],
];

export function chunkFor(id: string): string | undefined {
  const path = id.replace(/\\/g, "/");
  for (const [pattern, name] of rules) if (pattern.test(path)) return name;
  return undefined;
}

// Lazily loaded chunks named for what they are rather than for their module.
const renamed: Record<string, string> = { codeHighlight: "rehype-highlight" };

export const chunkFileName = ({ name }: { name: string }): string => `assets/${renamed[name] ?? name}-[hash].js`;
