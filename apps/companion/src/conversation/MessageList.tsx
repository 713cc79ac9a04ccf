import { memo } from "react";
import type { Bot } from "../lib/types";
import { AgentMessage, UserMessage } from "./MessageItem";
import type { ThreadMessage } from "./replyState";

type Agent = Pick<Bot, "id" | "name" | "color" | "status">;

// The stored part of the thread from `start` on: untouched while a reply streams below it.
export const MessageList = memo(function MessageList({
  messages,
  start,
  agent,
}: {
  messages: ThreadMessage[];
  start: number;
  agent: Agent;
}) {
  return (
    <>
      {messages
        .slice(start)
        .map((m) =>
          m.role === "user" ? <UserMessage key={m.id} message={m} /> : <AgentMessage key={m.id} message={m} agent={agent} />,
        )}
    </>
  );
});
