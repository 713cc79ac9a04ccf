import { memo } from "react";
import { BotAvatar } from "../identity/BotAvatar";
import type { Bot } from "../lib/types";
import { MarkdownText } from "../markdown/MarkdownText";
import { FileChips } from "./FileChips";
import { messageTime } from "./format";
import { Reasoning } from "../ui/Reasoning";
import { messageFiles, messageSteps, type ThreadMessage } from "./replyState";
import { ToolSteps } from "./ToolSteps";

type Agent = Pick<Bot, "id" | "name" | "color" | "status">;

export const UserMessage = memo(function UserMessage({ message }: { message: ThreadMessage }) {
  return (
    <li className="flex flex-col items-end" data-local={message.local}>
      <div className="user-bubble" data-selectable>
        <span className="sr-only">Tu: </span>
        <span>{message.content}</span>
        <FileChips files={messageFiles(message)} />
      </div>
      <span className="zel-caption mt-1 px-1">
        {message.local === "sending"
          ? "A enviar…"
          : message.local === "queued"
            ? "Na fila: responde quando acabar o que está a fazer."
            : messageTime(message.created_at)}
      </span>
    </li>
  );
});

export function AgentTurn({ agent, children }: { agent: Agent; children: React.ReactNode }) {
  return (
    <li className="flex gap-3">
      <div className="pt-0.5">
        <BotAvatar bot={agent} size={28} />
      </div>
      <div className="min-w-0 flex-1">
        <span className="sr-only">{agent.name}: </span>
        {children}
      </div>
    </li>
  );
}

export const AgentMessage = memo(function AgentMessage({ message, agent }: { message: ThreadMessage; agent: Agent }) {
  return (
    <AgentTurn agent={agent}>
      <Reasoning text={message.reasoning ?? ""} />
      <ToolSteps steps={messageSteps(message)} />
      <MarkdownText text={message.content} />
      <FileChips files={messageFiles(message)} />
      <span className="zel-caption mt-1 block">
        {message.local === "stopped" ? "Paraste esta resposta." : messageTime(message.created_at)}
      </span>
    </AgentTurn>
  );
});
