import { memo, useEffect, useState } from "react";
import { sendOnEnter } from "../../ui/sendOnEnter";
import { shownName } from "../../lib/text";
import { Icon } from "../../ui/Icon";
import { useAutoGrow } from "../../ui/useAutoGrow";
import { folderName } from "../folderName";
import { SessionChoices, type ComposerSession } from "./SessionChoices";
import { matchCommands } from "./slashCommands";
import type { WorkspaceActions } from "./workspaceActions";

interface Props {
  name: string;
  // what the box needs of the open session, or null before one is chosen
  active: ComposerSession | null;
  disabled: boolean;
  // the agent said the open session no longer exists
  gone: boolean;
  actions: WorkspaceActions;
}

const MAX_HEIGHT = 200;
const SESSION_GONE = "Esta sessão já não existe na máquina. Escolhe outra ou começa uma nova.";

// The instruction box: text that goes to the agent, its slash commands, the
// session's model and mode, and the stop button while a turn runs.
export const LinkComposer = memo(function LinkComposer({ name, active, disabled: waiting, gone, actions }: Props) {
  const disabled = waiting || gone;
  const [text, setText] = useState("");
  const field = useAutoGrow(text, MAX_HEIGHT);
  const running = active?.running === true;
  const commands = matchCommands(text, active?.commands ?? []);

  // Escape stops the turn from anywhere in the window, unless something
  // nearer (a list, a picker) took it first.
  useEffect(() => {
    if (!running) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || e.defaultPrevented) return;
      e.preventDefault();
      actions.cancel();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [running, actions]);

  const send = () => {
    const prompt = text.trim();
    if (!prompt || disabled || running) return;
    setText("");
    void actions.send(prompt);
  };

  const choose = (command: string) => {
    setText(`/${command} `);
    field.current?.focus();
  };

  const placeholder = gone
    ? SESSION_GONE
    : disabled
      ? "À espera da máquina…"
      : active
        ? "Continua esta sessão"
        : "Começa uma sessão nova";
  const folder = active ? folderName(active.cwd) : "";

  return (
    <form
      className="composer relative"
      onSubmit={(e) => {
        e.preventDefault();
        send();
      }}
    >
      {commands.length > 0 && !disabled && (
        <ul className="dropdown-list bottom-full mb-1.5 w-full" aria-label="Comandos">
          {commands.map((c) => (
            <li key={c.name}>
              <button type="button" className="dropdown-option w-full" onClick={() => choose(c.name)}>
                <span className="font-mono text-fg">/{c.name}</span>
                {c.description && <span className="truncate text-muted">{c.description}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
      <textarea
        ref={field}
        rows={1}
        value={text}
        disabled={disabled}
        aria-label={`Instrução para o agente em ${name}`}
        placeholder={placeholder}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={sendOnEnter(send)}
      />
      <div className="flex items-center justify-between gap-2 px-2 pb-2">
        <fieldset className="flex min-w-0 items-center gap-1" disabled={disabled}>
          {active && <SessionChoices active={active} actions={actions} />}
          {folder && (
            <span
              className="hidden min-w-0 items-center gap-1.5 px-2 text-[12.5px] text-muted lg:inline-flex"
              title={shownName(active!.cwd)}
            >
              <Icon name="folder" className="size-3.5 shrink-0" />
              <span className="truncate">{folder}</span>
            </span>
          )}
        </fieldset>
        {running ? (
          <button
            type="button"
            className="send-btn"
            title="Parar (Esc)"
            aria-label="Parar o agente"
            onClick={() => actions.cancel()}
          >
            <Icon name="stop" className="size-4" />
          </button>
        ) : (
          <button
            type="submit"
            className="send-btn"
            title="Enviar instrução"
            aria-label="Enviar instrução"
            disabled={disabled || !text.trim()}
          >
            <Icon name="send" className="size-4" />
          </button>
        )}
      </div>
    </form>
  );
});
