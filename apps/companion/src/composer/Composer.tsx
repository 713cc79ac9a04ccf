import { memo, useEffect, useRef, useState, type ClipboardEvent, type DragEvent } from "react";
import { readModelPrefs } from "../lib/prefs";
import type { ComposerProps } from "../lib/types";
import { formatBytes } from "../lib/formatBytes";
import { Icon } from "../ui/Icon";
import { IconButton } from "../ui/IconButton";
import { useAutoGrow } from "../ui/useAutoGrow";
import { canSend } from "./composerKeys";
import { sendOnEnter } from "../ui/sendOnEnter";
import { ModelPicker } from "./ModelPicker";
import { useUploads } from "./useUploads";
import { ShimmerText } from "../ui/ShimmerText";

const MAX_HEIGHT = 220;
// what was typed for each agent, kept while the page lives
const drafts = new Map<string, string>();

// Memoised: a streaming reply re-renders the conversation every frame, not the composer.
export const Composer = memo(function Composer({
  botId,
  agentName,
  modelChoice,
  pending,
  paused,
  restore,
  onSend,
  onStop,
}: ComposerProps) {
  const [text, setText] = useState(() => drafts.get(botId) ?? "");
  const [dragging, setDragging] = useState(false);
  const field = useAutoGrow(text, MAX_HEIGHT);
  const picker = useRef<HTMLInputElement>(null);
  const files = useUploads(botId);
  const restored = useRef(restore?.seq ?? 0);

  useEffect(() => {
    drafts.set(botId, text);
  }, [botId, text]);

  // A send that never reached the service gives its text and files back.
  useEffect(() => {
    if (!restore || restore.seq === restored.current) return;
    restored.current = restore.seq;
    setText((current) => (current.trim() ? current : restore.text));
    if (files.uploads.length === 0) files.reset(restore.attachments);
  }, [restore, files]);

  useEffect(() => {
    field.current?.focus();
  }, [botId, field]);

  const ready = canSend(text, files.uploading, files.ready.length);
  const send = () => {
    if (!ready) return;
    const prefs = readModelPrefs();
    onSend({
      content: text.trim(),
      attachments: files.ready,
      ...(modelChoice && prefs.model ? { model: prefs.model } : {}),
      effort: prefs.effort,
    });
    setText("");
    files.reset();
  };

  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    setDragging(false);
    if (e.dataTransfer.files.length) files.add(e.dataTransfer.files);
  };
  const onPaste = (e: ClipboardEvent) => {
    if (e.clipboardData.files.length) {
      e.preventDefault();
      files.add(e.clipboardData.files);
    }
  };

  return (
    <form
      className="composer"
      data-dragging={dragging || undefined}
      onSubmit={(e) => {
        e.preventDefault();
        send();
      }}
      onDragOver={(e) => {
        if (e.dataTransfer.types.includes("Files")) {
          e.preventDefault();
          setDragging(true);
        }
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={onDrop}
    >
      {files.uploads.length > 0 && (
        <ul className="flex flex-wrap gap-1.5 px-3 pt-3" aria-label="Ficheiros a enviar">
          {files.uploads.map((u) => (
            <li key={u.key} className="file-chip" data-error={u.error ? true : undefined}>
              <Icon name="file" className="size-3.5 text-muted" />
              <span className="max-w-[14rem] truncate">{u.name}</span>
              {u.error || u.attachment ? (
                <span className={u.error ? "text-[#ffc2c7]" : "text-faint"} role={u.error ? "alert" : undefined}>
                  {u.error ?? formatBytes(u.size)}
                </span>
              ) : (
                <ShimmerText text="a carregar…" />
              )}
              <button
                type="button"
                className="ml-0.5 text-faint hover:text-fg"
                aria-label={`Tirar ${u.name}`}
                onClick={() => files.remove(u.key)}
              >
                <Icon name="close" className="size-3.5" />
              </button>
            </li>
          ))}
        </ul>
      )}
      <textarea
        ref={field}
        rows={1}
        value={text}
        aria-label={`Mensagem para ${agentName}`}
        placeholder={paused ? `${agentName} está em pausa` : `Mensagem para ${agentName}…`}
        onChange={(e) => setText(e.target.value)}
        onPaste={onPaste}
        onKeyDown={sendOnEnter(send)}
      />
      <div className="flex items-center justify-between gap-2 px-2 pb-2">
        <div className="flex min-w-0 items-center gap-1">
          <IconButton icon="paperclip" label="Juntar ficheiros" onClick={() => picker.current?.click()} />
          <input
            ref={picker}
            type="file"
            multiple
            hidden
            data-testid="composer-files"
            onChange={(e) => {
              if (e.target.files) files.add(e.target.files);
              e.target.value = "";
            }}
          />
          <ModelPicker modelChoice={modelChoice} />
        </div>
        {pending && !text.trim() ? (
          <button type="button" className="send-btn" title="Parar" aria-label="Parar a resposta" onClick={onStop}>
            <Icon name="stop" className="size-4" />
          </button>
        ) : (
          <button type="submit" className="send-btn" title="Enviar" aria-label="Enviar" disabled={!ready}>
            <Icon name="send" className="size-4" />
          </button>
        )}
      </div>
    </form>
  );
});
