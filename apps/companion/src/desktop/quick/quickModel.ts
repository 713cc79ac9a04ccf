// The quick window's rules: chips, suggestions, slash commands, @mentions,
// files and what a press of Enter does. No React here.
import { isQuestion } from "../../lib/approvalText";
import type { Approval, Bot } from "../../lib/types";
import type { TrayActionId } from "../bridge/shellCommands";
import { isActive, pickTarget, type QuickAgent } from "./pickTarget";

export const MAX_CHIPS = 7;
export const MAX_MENTIONS = 5;
export const MAX_FILES = 6;
export const MAX_RECENT = 3;
export const MAX_WAITING = 3;
export const EMPTY_FILE_CONTENT = "(anexo)";

export type QuickCommandAction = { kind: "open" } | { kind: "tray"; id: TrayActionId };

export interface QuickCommand {
  label: string;
  hint: string;
  action: QuickCommandAction;
}

export const quickCommands: readonly QuickCommand[] = [
  { label: "/abrir", hint: "Abrir a app", action: { kind: "open" } },
  { label: "/equipa", hint: "Ver a equipa e o que espera por ti", action: { kind: "tray", id: "team" } },
  { label: "/definições", hint: "Abrir as definições", action: { kind: "tray", id: "settings" } },
];

export const quickSuggestions: readonly string[] = [
  "O que está à minha espera?",
  "Resume o que aconteceu hoje",
  "Em que está cada Zel a trabalhar?",
];

// Accents removed by Unicode decomposition, lower case.
export const fold = (text: string): string => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();

export function commandMatches(input: string): QuickCommand[] {
  const text = input.trimStart();
  if (!text.startsWith("/")) return [];
  const word = fold(text.split(/\s/, 1)[0] ?? "");
  return quickCommands.filter((c) => fold(c.label).startsWith(word));
}

// The "@" and the run typed after it at the end of the input, when that "@"
// starts the input or follows a blank.
const MENTION_AT_END = /(^|\s)@([^\s@]*)$/;

export function mentionMatches<A extends QuickAgent>(agents: readonly A[], input: string): A[] {
  const m = MENTION_AT_END.exec(input);
  if (!m) return [];
  const run = fold(m[2] ?? "");
  return agents.filter((a) => isActive(a) && fold(a.name).startsWith(run)).slice(0, MAX_MENTIONS);
}

export function applyMention(input: string, name: string): string {
  return input.replace(MENTION_AT_END, (_all, before: string) => `${before}@${name} `);
}

// Chief first, then the most recent conversations.
export function chipAgents<A extends QuickAgent & Pick<Bot, "last_message_at">>(agents: readonly A[]): A[] {
  return agents
    .filter(isActive)
    .map((a, i) => ({ a, i }))
    .sort(
      (x, y) =>
        (x.a.role === "chief" ? 0 : 1) - (y.a.role === "chief" ? 0 : 1) ||
        (y.a.last_message_at ?? 0) - (x.a.last_message_at ?? 0) ||
        x.i - y.i,
    )
    .map(({ a }) => a)
    .slice(0, MAX_CHIPS);
}

export function recentConversations<A extends Pick<Bot, "last_message" | "last_message_at">>(agents: readonly A[]): A[] {
  return agents
    .filter((a) => Boolean(a.last_message))
    .sort((x, y) => (y.last_message_at ?? 0) - (x.last_message_at ?? 0))
    .slice(0, MAX_RECENT);
}

// Tab moves the target one chip on (Shift+Tab one back); off the chips it
// starts from the first (or the one before last).
export function nextChip<A extends { id: string }>(chips: readonly A[], target: A | null, backwards: boolean): A | null {
  const n = chips.length;
  if (n === 0) return null;
  const i = target ? chips.findIndex((c) => c.id === target.id) : -1;
  return chips[(backwards ? i - 1 + n : i + 1 + n) % n] ?? null;
}

export const waitingApprovals = (approvals: readonly Approval[]): Approval[] =>
  approvals.filter((a) => !isQuestion(a)).slice(0, MAX_WAITING);

export const addFiles = <F>(attached: readonly F[], picked: readonly F[]): F[] => [...attached, ...picked].slice(0, MAX_FILES);

export type SendPlan<A> =
  { kind: "command"; command: QuickCommand } | { kind: "nothing" } | { kind: "send"; agent: A; content: string };

// What Enter does with the input: a slash text runs its first command (or
// nothing); otherwise the message goes to the picked agent when there is
// something to send and no send is running.
export function planSend<A extends QuickAgent>(
  agents: readonly A[],
  input: string,
  chosen: A | null,
  fileCount: number,
  working: boolean,
): SendPlan<A> {
  if (input.trimStart().startsWith("/")) {
    const command = commandMatches(input)[0];
    return command ? { kind: "command", command } : { kind: "nothing" };
  }
  const { agent, content } = pickTarget(agents, input.trim(), chosen);
  const trimmed = content.trim();
  if (!agent || (!trimmed && fileCount === 0) || working) return { kind: "nothing" };
  return { kind: "send", agent, content: trimmed || EMPTY_FILE_CONTENT };
}
