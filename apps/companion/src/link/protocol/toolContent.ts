// Conversions from the protocol's content blocks and tool fields to the
// texts the transcript shows.
import { isRecord } from "../../lib/isRecord";
import { stripTerminalEscapes } from "./terminalEscapes";

export interface FileChange {
  path: string;
  oldText: string;
  newText: string;
}

export type ToolStatus = "pending" | "in_progress" | "completed" | "failed";

export const OUTPUT_LIMIT = 20_000;
export const OUTPUT_CUT = "\n… (saída cortada)";

const TOOL_STATUSES: ReadonlySet<string> = new Set(["pending", "in_progress", "completed", "failed"]);

// Missing (undefined or null) reads as the fallback; anything else as text.
export const asText = (value: unknown, fallback = ""): string =>
  value === undefined || value === null ? fallback : String(value);

export function contentText(block: unknown): string {
  if (!isRecord(block)) return "";
  switch (block.type) {
    case "text":
      return asText(block.text);
    case "image":
      return "[imagem]";
    case "resource_link":
      return `[${asText(block.name) || asText(block.uri) || "ficheiro"}]`;
    case "resource": {
      const resource = isRecord(block.resource) ? block.resource : {};
      if (typeof resource.text === "string") return resource.text;
      return `[${asText(resource.uri) || "recurso"}]`;
    }
    default:
      return "";
  }
}

export const cutOutput = (text: string): string => (text.length > OUTPUT_LIMIT ? text.slice(0, OUTPUT_LIMIT) + OUTPUT_CUT : text);

export const cleanToolOutput = (text: string): string => cutOutput(stripTerminalEscapes(text));

export interface ToolContent {
  output: string;
  diffs: FileChange[];
}

export function parseToolContent(content: unknown): ToolContent | null {
  if (!Array.isArray(content)) return null;
  const texts: string[] = [];
  const diffs: FileChange[] = [];
  for (const entry of content) {
    if (!isRecord(entry)) continue;
    if (entry.type === "diff")
      diffs.push({ path: asText(entry.path), oldText: asText(entry.oldText), newText: asText(entry.newText) });
    else if (entry.type === "content") texts.push(contentText(entry.content));
  }
  return { output: cleanToolOutput(texts.join("\n")), diffs };
}

export function toolCommand(rawInput: unknown): string | null {
  return isRecord(rawInput) && typeof rawInput.command === "string" ? rawInput.command : null;
}

export function toolStatus(status: unknown, fallback: ToolStatus): ToolStatus {
  if (typeof status !== "string") return fallback;
  const lower = status.toLowerCase();
  return TOOL_STATUSES.has(lower) ? (lower as ToolStatus) : fallback;
}
