import { useCallback, useEffect, type ComponentType } from "react";
import { BotAvatar } from "../identity/BotAvatar";
import type { Bot, ComposerProps, ComposerSend } from "../lib/types";
import { IconButton } from "../ui/IconButton";
import { Note } from "../ui/Note";
import { ShowOlder } from "../ui/ShowOlder";
import { SidebarToggles } from "../ui/SidebarToggles";
import { useFollowEnd } from "../ui/useFollowEnd";
import { useMessageWindow } from "../ui/useMessageWindow";
import { AgentApprovals } from "./AgentApprovals";
import { MessageList } from "./MessageList";
import { FIRST_WINDOW, WINDOW_STEP, firstPaint } from "./firstPaint";
import { ReplyInProgress } from "./ReplyInProgress";
import { clearFailure, openThread, sendMessage, stopReply } from "./threadStore";
import { useThread } from "./useThread";
import { ShimmerText } from "../ui/ShimmerText";

interface Props {
  bot: Bot;
  modelChoice: boolean;
  activity: string | undefined;
  sidebarCollapsed: boolean;
  onToggleSidebar: () => void;
  onOpenSidebar: () => void;
  // handed in by the app, which owns which composer a conversation gets
  Composer: ComponentType<ComposerProps>;
}

// A thread opens on its last 8 messages; older ones come 20 at a time.
const THREAD_WINDOW = { first: FIRST_WINDOW, step: WINDOW_STEP };

const statusLine = (bot: Bot, activity: string | undefined): string =>
  bot.status === "paused"
    ? "Em pausa"
    : activity === "working"
      ? "A trabalhar…"
      : activity === "thinking"
        ? "A pensar…"
        : bot.role === "chief"
          ? "Chefe da equipa"
          : "Disponível";

// The conversation with one agent: its thread, the reply as it streams, and the composer.
export function Conversation({ bot, modelChoice, activity, sidebarCollapsed, onToggleSidebar, onOpenSidebar, Composer }: Props) {
  const thread = useThread(bot.id);
  const { box, onScroll: followScroll } = useFollowEnd<HTMLDivElement>(bot.id);
  const older = useMessageWindow(thread.messages.length, box, THREAD_WINDOW, firstPaint(thread.messages));
  const onScroll = () => {
    followScroll();
    older.onScroll();
  };

  useEffect(() => openThread(bot.id), [bot.id]);

  const send = useCallback((input: ComposerSend) => void sendMessage(bot.id, input), [bot.id]);
  const stop = useCallback(() => stopReply(bot.id), [bot.id]);
  const empty = thread.loaded && thread.messages.length === 0 && !thread.pending;

  return (
    <section className="conversation" aria-label={`Conversa com ${bot.name}`} data-screen={`bot:${bot.id}`}>
      <header className="conversation-header mac-traffic-inset" data-kalvo-drag-region>
        <SidebarToggles onOpenSidebar={onOpenSidebar} onToggleSidebar={onToggleSidebar} sidebarCollapsed={sidebarCollapsed} />
        <BotAvatar bot={bot} size={32} state={activity === "working" || activity === "thinking" ? activity : "idle"} />
        <div className="min-w-0">
          <h1 className="truncate text-[14.5px] font-semibold text-fg">{bot.name}</h1>
          <ShimmerText
            as="p"
            on={!!activity}
            className={`truncate text-[12px] ${activity ? "" : "text-muted"}`}
            text={statusLine(bot, activity)}
          />
        </div>
      </header>

      <div
        ref={box}
        onScroll={onScroll}
        className="conversation-log"
        role="log"
        aria-label={`Mensagens com ${bot.name}`}
        aria-busy={thread.pending ? true : undefined}
      >
        <div className="mx-auto w-full max-w-3xl px-5 py-6">
          {thread.error && (
            <div className="mb-4">
              <Note kind="error">{thread.error}</Note>
            </div>
          )}
          {!thread.loaded && thread.messages.length === 0 && !thread.error && (
            <ShimmerText as="p" className="py-8 text-center text-[13px]" text="A carregar a conversa…" />
          )}
          {empty && (
            <div className="flex flex-col items-center gap-3 py-16 text-center">
              <BotAvatar bot={bot} size={64} />
              <p className="text-[14px] text-soft">Ainda não falaste com {bot.name}.</p>
              <p className="zel-caption">Escreve em baixo para começar.</p>
            </div>
          )}
          <ShowOlder hidden={older.hidden} onShow={older.showMore} className="mb-5" />
          <ol className="space-y-5">
            <MessageList messages={thread.messages} start={older.start} agent={bot} />
            {thread.pending && <ReplyInProgress reply={thread.pending} agent={bot} />}
          </ol>
          <AgentApprovals botId={bot.id} />
          {thread.failure && (
            <div className="mt-4 flex items-start gap-2">
              <div className="flex-1">
                <Note kind="error">{thread.failure}</Note>
              </div>
              <IconButton icon="close" label="Fechar aviso" onClick={() => clearFailure(bot.id)} />
            </div>
          )}
        </div>
      </div>

      <div className="mx-auto w-full max-w-3xl px-4 pb-4">
        <Composer
          key={bot.id}
          botId={bot.id}
          agentName={bot.name}
          modelChoice={modelChoice}
          pending={thread.pending !== null}
          paused={bot.status === "paused"}
          restore={thread.restore}
          onSend={send}
          onStop={stop}
        />
      </div>
    </section>
  );
}
