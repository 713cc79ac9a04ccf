import { memo } from "react";
import { BotAvatar, type AvatarState } from "../identity/BotAvatar";
import { plainSummary } from "../lib/text";
import type { Bot } from "../lib/types";
import { SidebarItem } from "./SidebarItem";
import { ShimmerText } from "../ui/ShimmerText";

interface Props {
  bot: Bot;
  unread: number;
  activity: string | undefined;
  active: boolean;
  onOpen: (botId: string) => void;
}

const activityLine: Record<string, string> = { working: "A trabalhar…", thinking: "A pensar…" };

export const avatarState = (activity: string | undefined): AvatarState =>
  activity === "working" || activity === "thinking" ? activity : "idle";

// One agent of the side list; drawn again only when its own facts change.
export const AgentRow = memo(function AgentRow({ bot, unread, activity, active, onOpen }: Props) {
  const busy = activity ? activityLine[activity] : undefined;
  const preview = busy ?? (plainSummary(bot.last_message ?? "", 80) || "Ainda sem conversa.");
  return (
    <SidebarItem active={active} onClick={() => onOpen(bot.id)}>
      <BotAvatar bot={bot} size={32} state={avatarState(activity)} />
      <span className="min-w-0 flex-1 text-left">
        <span className="flex items-center gap-1.5">
          <span className={`truncate text-[13.5px] ${unread ? "font-semibold text-fg" : "font-medium text-soft"}`}>
            {bot.name}
          </span>
          {bot.role === "chief" && <span className="sidebar-tag">chefe</span>}
        </span>
        <ShimmerText on={!!busy} className={`block truncate text-[12px] ${busy ? "" : "text-muted"}`} text={preview} />
      </span>
      {unread > 0 && (
        <span className="sidebar-badge" aria-label={`${unread} por ler`}>
          {unread > 99 ? "99+" : unread}
        </span>
      )}
    </SidebarItem>
  );
});
