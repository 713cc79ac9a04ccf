// How a tool call is named in the transcript and in a permission request.
import type { ToolItem } from "../transcript";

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

export function toolSubject({ command, title }: { command: string | null; title: string }): string {
  if (command) return command;
  return QUOTED.exec(title)?.[1] ?? title;
}

export const toolIsActive = (item: ToolItem) => item.status === "pending" || item.status === "in_progress";

// The one line a folded group of tool calls shows.
export function toolGroupSummary(items: readonly ToolItem[]): string {
  const named = items.find(toolIsActive) ?? (items.length === 1 ? items[0] : undefined);
  let line = named ? `${toolKindLabel(named.toolKind)}: ${toolSubject(named)}` : `${items.length} passos`;
  const changes = items.reduce((sum, item) => sum + item.diffs.length, 0);
  if (changes > 0) line += ` · ${changes} ${changes === 1 ? "alteração" : "alterações"}`;
  const failed = items.filter((item) => item.status === "failed").length;
  if (failed > 0) line += ` · ${failed} com erro`;
  return line;
}
