import { BotAvatar } from "../../identity/BotAvatar";
import type { Bot } from "../../lib/types";

interface Props {
  chips: Bot[];
  shown: Bot | null;
  thinking: boolean;
  onChoose: (agent: Bot) => void;
}

// The agents to talk to; the row also drags the window.
export function QuickChips({ chips, shown, thinking, onChoose }: Props) {
  return (
    <div data-kalvo-drag-region className="flex min-h-[44px] flex-wrap items-center gap-1.5 px-4 pt-3">
      {chips.map((a) => {
        const pressed = shown?.id === a.id;
        return (
          <button
            key={a.id}
            type="button"
            aria-pressed={pressed}
            onClick={() => onChoose(a)}
            className={`flex h-7 items-center gap-1.5 rounded-full border pl-1 pr-2.5 text-[12.5px] transition-colors ${
              pressed
                ? "border-accent/40 bg-accent/[0.14] text-fg"
                : "border-line bg-white/[0.03] text-muted hover:bg-white/[0.06] hover:text-soft"
            }`}
          >
            <BotAvatar bot={a} size={20} state={pressed && thinking ? "thinking" : "idle"} />
            {a.name}
          </button>
        );
      })}
    </div>
  );
}
