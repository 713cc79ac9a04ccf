import { useCallback, useRef, useState } from "react";
import { api } from "../../lib/api";
import { ApiError } from "../../lib/apiError";
import type { ModelPrefs } from "../../lib/prefs";
import type { SendBody } from "../../lib/runStream";
import type { Bot } from "../../lib/types";

export type Phase =
  { kind: "idle" } | { kind: "working"; text: string } | { kind: "done"; text: string } | { kind: "error"; message: string };

export const IDLE: Phase = { kind: "idle" };

export const queuedText = (name: string) => `${name} está ocupado. A tua mensagem ficou na fila e ele trata dela quando acabar.`;

function timeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
  } catch {
    return "UTC";
  }
}

// One send at a time: a new send, a show or Escape aborts the running one,
// and an aborted send changes nothing on screen.
export function useQuickSend() {
  const [phase, setPhase] = useState<Phase>(IDLE);
  const [replying, setReplying] = useState<Bot | null>(null);
  const running = useRef<AbortController | null>(null);

  const abort = useCallback(() => {
    running.current?.abort();
    running.current = null;
  }, []);

  const reset = useCallback(() => {
    abort();
    setReplying(null);
    setPhase(IDLE);
  }, [abort]);

  const send = useCallback(
    async (agent: Bot, content: string, files: File[], prefs: ModelPrefs) => {
      abort();
      const controller = new AbortController();
      running.current = controller;
      const live = () => !controller.signal.aborted;
      setReplying(agent);
      setPhase({ kind: "working", text: "" });
      let text = "";
      let turnEnded = false;
      try {
        const uploaded = await Promise.all(files.map((f) => api.uploadFile(agent.id, f)));
        if (!live()) return;
        const body: SendBody = { content, mode: "chat", tz: timeZone(), effort: prefs.effort };
        if (prefs.model) body.model = prefs.model;
        if (uploaded.length > 0) body.attachments = uploaded.map((a) => a.id);
        const outcome = await api.streamMessage(
          agent.id,
          body,
          {
            onDelta: (delta) => {
              if (!live()) return;
              // Only the last turn's text is kept: a new turn starts the answer afresh.
              if (turnEnded) text = "";
              turnEnded = false;
              text += delta;
              setPhase({ kind: "working", text });
            },
            onTurn: () => {
              turnEnded = true;
            },
            onDone: (final) => {
              if (!live()) return;
              const said = "content" in final ? final.content : "";
              setPhase({ kind: "done", text: said || text });
            },
          },
          controller.signal,
        );
        if (!live()) return;
        if (outcome === "queued") setPhase({ kind: "done", text: queuedText(agent.name) });
        else if (outcome === "idle") setPhase({ kind: "done", text: text || "Feito." });
      } catch (error) {
        if (!live()) return;
        setPhase({ kind: "error", message: error instanceof ApiError ? error.message : "Sem ligação ao servidor." });
      } finally {
        if (running.current === controller) running.current = null;
      }
    },
    [abort],
  );

  return { phase, replying, send, abort, reset };
}
