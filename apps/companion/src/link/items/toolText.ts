// How a tool call is named in the transcript and in a permission request.
import { markControls } from "../../lib/text";
import type { ToolItem } from "../protocol/transcript";

export const toolKindLabels: Readonly<Record<string, string>> = {
  read: "Ler",
  edit: "Editar",
  delete: "Apagar",
  move: "Mover",
  search: "Procurar",
  execute: "Terminal",
  think: "Pensar",
  fetch: "Web",
  other: "Ferramenta",
};

// Own keys only: a kind such as "constructor" is just another unknown word.
export const toolKindLabel = (kind: string): string =>
  Object.hasOwn(toolKindLabels, kind) ? toolKindLabels[kind]! : toolKindLabels.other!;

const QUOTED = /`([^`]+)`/;

// What the user sees a tool act on, with its controls marked.
export function toolSubject({ command, title }: { command: string | null; title: string }): string {
  return markControls(command || (QUOTED.exec(title)?.[1] ?? title));
}

export const toolIsActive = (item: ToolItem) => item.status === "pending" || item.status === "in_progress";

export interface GroupSummary {
  lead: string;
  // the named item's subject, drawn apart so its own text direction stays inside it
  subject: string;
  tail: string;
}

// The one line a folded group of tool calls shows: lead + subject + tail.
export function toolGroupSummary(items: readonly ToolItem[]): GroupSummary {
  const named = items.find(toolIsActive) ?? (items.length === 1 ? items[0] : undefined);
  const lead = named ? `${toolKindLabel(named.toolKind)}: ` : `${items.length} passos`;
  let tail = "";
  const changes = items.reduce((sum, item) => sum + item.diffs.length, 0);
  if (changes > 0) tail += ` · ${changes} ${changes === 1 ? "alteração" : "alterações"}`;
  const failed = items.filter((item) => item.status === "failed").length;
  if (failed > 0) tail += ` · ${failed} com erro`;
  return { lead, subject: named ? toolSubject(named) : "", tail };
}
