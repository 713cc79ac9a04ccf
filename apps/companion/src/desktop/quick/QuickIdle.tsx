import { BotAvatar } from "../../identity/BotAvatar";
import { markdownToPlain } from "../../lib/text";
import type { Bot } from "../../lib/types";
import { openMain } from "../bridge/commands";
import { quickSuggestions } from "./quickModel";

// What an empty quick window offers: three things to ask and the last conversations.
export function QuickIdle({ recent, onSuggest }: { recent: Bot[]; onSuggest: (text: string) => void }) {
  return (
    <div className="px-4 pb-3">
      <div className="flex flex-wrap gap-1.5">
        {quickSuggestions.map((s) => (
          <button
            key={s}
            type="button"
            onClick={() => onSuggest(s)}
            className="h-7 rounded-full border border-line bg-white/[0.03] px-3 text-[12.5px] text-soft transition-colors hover:bg-white/[0.06] hover:text-fg"
          >
            {s}
          </button>
        ))}
      </div>
      {recent.length > 0 && (
        <>
          <p className="zel-caption mb-1 mt-3">Últimas conversas</p>
          {recent.map((a) => (
            <button
              key={a.id}
              type="button"
              onClick={() => openMain(a.id)}
              className="-mx-2 flex w-[calc(100%+1rem)] items-center gap-2.5 rounded-lg px-2 py-1.5 text-left transition-colors hover:bg-white/[0.04]"
            >
              <BotAvatar bot={a} size={24} />
              <span className="shrink-0 text-[13px] font-medium text-fg">{a.name}</span>
              <span className="min-w-0 flex-1 truncate text-[12.5px] text-muted">
                {a.last_role === "user" ? "Tu: " : ""}
                {markdownToPlain(a.last_message ?? "")}
              </span>
            </button>
          ))}
        </>
      )}
    </div>
  );
}
