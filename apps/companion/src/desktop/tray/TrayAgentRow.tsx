import { BotAvatar } from "../../identity/BotAvatar";
import type { OsAgent } from "../../lib/types";
import { trayAction } from "../bridge/commands";
import { formatElapsed } from "./trayFormat";
import { agentFocusLine, agentPills, agentStartTime } from "./trayModel";
import { TrayPill } from "./TrayPill";
import { ShimmerText } from "../../ui/ShimmerText";

// One agent at work: opens its conversation in the main window.
export function TrayAgentRow({ agent, now }: { agent: OsAgent; now: number }) {
  const start = agentStartTime(agent);
  const pills = agentPills(agent);
  return (
    <button
      type="button"
      onClick={() => trayAction(`bot:${agent.id}`)}
      className="flex w-full items-start gap-2.5 rounded-xl px-2 py-2 text-left transition-colors hover:bg-white/[0.04]"
    >
      <BotAvatar bot={agent} size={28} state={agent.activity === "thinking" ? "thinking" : "working"} />
      <span className="min-w-0 flex-1">
        <span className="flex items-baseline justify-between gap-2">
          <span className="truncate text-[13px] font-medium text-fg">{agent.name}</span>
          {start !== null && <span className="shrink-0 text-[11px] tabular-nums text-faint">{formatElapsed(start, now)}</span>}
        </span>
        <ShimmerText className="block truncate text-[12px]" text={agentFocusLine(agent)} />
        {pills.length > 0 && (
          <span className="mt-1.5 flex flex-wrap gap-1">
            {pills.map((p) => (
              <TrayPill key={p.text} tone={p.tone}>
                {p.text}
              </TrayPill>
            ))}
          </span>
        )}
      </span>
    </button>
  );
}
