import { BotAvatar } from "../../identity/BotAvatar";
import type { Bot } from "../../lib/types";
import type { QuickCommand } from "./quickModel";

interface Props {
  commands: QuickCommand[];
  mentions: Bot[];
  onCommand: (command: QuickCommand) => void;
  onMention: (agent: Bot) => void;
}

// Slash commands that match what is typed, then the agents an "@" can name.
export function QuickMatches({ commands, mentions, onCommand, onMention }: Props) {
  if (commands.length === 0 && mentions.length === 0) return null;
  const row =
    "flex w-full items-center gap-2.5 rounded-lg px-2.5 py-1.5 text-left text-[13px] transition-colors hover:bg-white/[0.05]";
  return (
    <div
      role="listbox"
      aria-label="Sugestões"
      className="mx-3 mb-2 flex flex-col rounded-xl border border-line bg-white/[0.02] p-1"
    >
      {commands.map((c, i) => (
        <button
          key={c.label}
          type="button"
          role="option"
          aria-selected={i === 0}
          onClick={() => onCommand(c)}
          className={`${row} ${i === 0 ? "bg-white/[0.05]" : ""}`}
        >
          <span className="font-medium text-fg">{c.label}</span>
          <span className="truncate text-muted">{c.hint}</span>
        </button>
      ))}
      {mentions.map((a) => (
        <button key={a.id} type="button" role="option" aria-selected={false} onClick={() => onMention(a)} className={row}>
          <BotAvatar bot={a} size={22} />
          <span className="text-fg">{a.name}</span>
          {a.role === "chief" && <span className="text-[11.5px] text-muted">Chefe</span>}
        </button>
      ))}
    </div>
  );
}
