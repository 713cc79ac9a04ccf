import { agentColorHex } from "../lib/agentColor";
import type { Notice } from "../lib/notices";
import { isRecord } from "../lib/isRecord";
import { replySummary } from "../lib/text";
import type { Bot, LiveEvent, Message } from "../lib/types";

// Folds one live change into the agent list: an agent patch replaces the
// fields it carries; a new agent message becomes that agent's last message.
export function applyLiveEvent(bots: Bot[], event: LiveEvent): Bot[] {
  if (event.type === "bot" && isRecord(event.patch) && typeof event.patch.id === "string") {
    const patch = event.patch as Partial<Bot> & { id: string };
    return bots.some((b) => b.id === patch.id) ? bots.map((b) => (b.id === patch.id ? { ...b, ...patch } : b)) : bots;
  }
  if (event.type === "message" && isRecord(event.patch) && isRecord(event.patch.message)) {
    const message = event.patch.message as unknown as Message;
    return bots.map((b) =>
      b.id === message.bot_id
        ? { ...b, last_message: message.content, last_message_at: message.created_at, last_role: message.role }
        : b,
    );
  }
  return bots;
}

// The page toast of a live change: only a new agent reply has one.
export function noticeFor(bots: Bot[], event: LiveEvent): Notice | null {
  if (event.type !== "message" || !isRecord(event.patch) || !isRecord(event.patch.message)) return null;
  const message = event.patch.message as unknown as Message;
  if (message.role !== "assistant") return null;
  const bot = bots.find((b) => b.id === message.bot_id);
  if (!bot) return null;
  const { title, body } = replySummary(bot.name, message.content);
  return { id: message.id, title, body, botId: bot.id, kind: "message", seed: bot.id, color: agentColorHex(bot.color) };
}
