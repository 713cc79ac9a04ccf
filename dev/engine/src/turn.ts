import type { Step, Script, UpdateAlias } from "./scenarios.js";
import { agentText, type Update } from "./updates.js";

export type Decision = "allowed" | "rejected" | "cancelled";

/** What a script acts on; the engine gives it the session's client. */
export type TurnIo = {
  emit(update: Update, via?: UpdateAlias): Promise<void>;
  permission(toolCall: Extract<Update, { sessionUpdate: "tool_call" }>, signal: AbortSignal): Promise<Decision>;
  /** Sends a request this system does not handle; gives the client's answer as text, null when cancelled. */
  ask(question: string, signal: AbortSignal): Promise<string | null>;
};

export type TurnResult = {
  outcome: { stopReason: "end_turn" | "cancelled" } | { failure: { message: string; data: string } };
  terminalPrompts: string[];
  forget: boolean;
};

function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve();
    const done = () => {
      clearTimeout(timer);
      signal.removeEventListener("abort", done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    signal.addEventListener("abort", done);
  });
}

/** Plays a scripted turn step by step until it ends, fails or is cancelled. */
export async function playScript(script: Script, io: TurnIo, signal: AbortSignal): Promise<TurnResult> {
  const result: TurnResult = { outcome: { stopReason: "end_turn" }, terminalPrompts: [], forget: false };
  const cancelled = () => {
    result.outcome = { stopReason: "cancelled" };
    return result;
  };
  const queue: Step[] = [...script.steps];
  for (let step = queue.shift(); step; step = queue.shift()) {
    await pause(script.stepMs, signal);
    if (signal.aborted) return cancelled();
    switch (step.kind) {
      case "update":
        await io.emit(step.update, step.via);
        break;
      case "permission": {
        await io.emit(step.update);
        const decision = await io.permission(step.update, signal);
        if (decision === "cancelled") return cancelled();
        queue.unshift(...(decision === "allowed" ? step.allowed : step.rejected));
        break;
      }
      case "ask": {
        const answer = await io.ask(step.question, signal);
        if (answer === null) return cancelled();
        await io.emit(agentText(`Resposta da app: ${answer}`));
        break;
      }
      case "fail":
        result.outcome = { failure: { message: step.message, data: step.data } };
        return result;
      case "terminal":
        result.terminalPrompts.push(step.text);
        break;
      case "forget":
        result.forget = true;
        break;
    }
  }
  return result;
}
