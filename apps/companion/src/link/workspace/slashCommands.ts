import type { SlashCommand } from "../protocol/transcript";

export const SHOWN_COMMANDS = 6;

// While the box holds "/" and one word, the session's commands that begin with that word.
export function matchCommands(text: string, commands: readonly SlashCommand[]): SlashCommand[] {
  if (!text.startsWith("/") || /\s/.test(text)) return [];
  const word = text.slice(1).toLowerCase();
  return commands.filter((c) => c.name.toLowerCase().startsWith(word)).slice(0, SHOWN_COMMANDS);
}
