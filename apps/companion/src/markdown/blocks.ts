import remarkGfm from "remark-gfm";
import remarkParse from "remark-parse";
import { unified } from "unified";

// Agent text cut into its top-level Markdown blocks, so a streaming reply
// re-renders only its last block. Texts whose blocks refer to each other
// (link references, footnotes) and very long texts stay in one piece.

export interface MarkdownBlock {
  source: string;
  code: boolean;
}

export const SPLIT_LIMIT = 200_000;
const parser = unified().use(remarkParse).use(remarkGfm);
const CROSS_REFERENCES = new Set(["definition", "footnoteDefinition"]);

export function splitBlocks(text: string): MarkdownBlock[] {
  if (!text) return [];
  const hasFence = /(^|\n) {0,3}(```|~~~)/.test(text) || /(^|\n)( {4}|\t)\S/.test(text);
  if (text.length > SPLIT_LIMIT) return [{ source: text, code: hasFence }];
  const root = parser.parse(text);
  const nodes = root.children;
  if (nodes.some((n) => CROSS_REFERENCES.has(n.type))) return [{ source: text, code: nodes.some((n) => n.type === "code") }];
  const blocks: MarkdownBlock[] = [];
  for (const node of nodes) {
    const start = node.position?.start.offset;
    const end = node.position?.end.offset;
    if (start === undefined || end === undefined) return [{ source: text, code: hasFence }];
    blocks.push({ source: text.slice(start, end), code: node.type === "code" });
  }
  return blocks;
}
