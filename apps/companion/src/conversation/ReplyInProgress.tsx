import { BotAvatar } from "../identity/BotAvatar";
import type { Bot } from "../lib/types";
import { MarkdownText } from "../markdown/MarkdownText";
import { FileChips } from "./FileChips";
import { Reasoning } from "../ui/Reasoning";
import { replyInAgentMode, type PendingReply } from "./replyState";
import { ToolSteps } from "./ToolSteps";
import { ShimmerText } from "../ui/ShimmerText";

type Agent = Pick<Bot, "id" | "name" | "color" | "status">;

// The agent's reply while it streams: reasoning, tool steps, text and files.
export function ReplyInProgress({ reply, agent }: { reply: PendingReply; agent: Agent }) {
  const mode = replyInAgentMode(reply) ? "working" : "thinking";
  return (
    <li className="flex gap-3" aria-busy="true">
      <div className="pt-0.5">
        <BotAvatar bot={agent} size={28} state={mode} />
      </div>
      <div className="min-w-0 flex-1">
        <span className="sr-only">{agent.name}: </span>
        <Reasoning text={reply.reasoning} live={!reply.text && reply.steps.length === 0} />
        <ToolSteps steps={reply.steps} />
        {reply.text ? (
          <MarkdownText text={reply.text} live />
        ) : (
          !reply.reasoning && (
            <ShimmerText as="p" className="text-[13px]" text={mode === "working" ? "A trabalhar…" : "A pensar…"} />
          )
        )}
        <FileChips files={reply.files} />
        {reply.note && <ShimmerText as="p" className="zel-caption mt-1" text={reply.note} />}
      </div>
    </li>
  );
}
