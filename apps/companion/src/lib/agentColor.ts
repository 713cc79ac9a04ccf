import type { BotColor } from "./types";

const palette: Record<string, string> = {
  amber: "#7a6cff",
  mauve: "#4f8dff",
  dust: "#22b8e8",
  sage: "#1fc4ae",
  violet: "#b197fc",
  rose: "#b197fc",
};

export const DEFAULT_AGENT_COLOR = "#7a6cff";

export function agentColorHex(color: BotColor | null | undefined): string {
  return (color && palette[color]) || DEFAULT_AGENT_COLOR;
}
