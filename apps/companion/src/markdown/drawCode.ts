import type { Root } from "hast";
import { toJsxRuntime } from "hast-util-to-jsx-runtime";
import type { ReactElement } from "react";
import { Fragment, jsx, jsxs } from "react/jsx-runtime";
import type { FencedCode } from "./fencedCode";

// The elements the Markdown renderer makes of a fenced code block, built straight from its content.
export function drawCode({ lang, value }: FencedCode, highlight: ((tree: Root) => void) | null): ReactElement {
  const tree: Root = {
    type: "root",
    children: [
      {
        type: "element",
        tagName: "pre",
        properties: {},
        children: [
          {
            type: "element",
            tagName: "code",
            properties: lang ? { className: [`language-${lang}`] } : {},
            children: [{ type: "text", value: value ? `${value}\n` : "" }],
          },
        ],
      },
    ],
  };
  highlight?.(tree);
  return toJsxRuntime(tree, { Fragment, jsx, jsxs, passKeys: true, ignoreInvalidStyle: true });
}
