import { memo } from "react";
import type { Bot } from "../lib/types";
import { AgentMessage, UserMessage } from "./MessageItem";
import type { ThreadMessage } from "./replyState";

type Agent = Pick<Bot, "id" | "name" | "color" | "status">;

// The stored part of the thread: untouched while a reply streams below it.
export const MessageList = memo(function MessageList({ messages, agent }: { messages: ThreadMessage[]; agent: Agent }) {
  return (
    <>
      {messages.map((m) =>
        m.role === "user" ? <UserMessage key={m.id} message={m} /> : <AgentMessage key={m.id} message={m} agent={agent} />,
      )}
    </>
  );
});
