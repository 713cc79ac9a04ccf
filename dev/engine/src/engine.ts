import { randomUUID } from "node:crypto";
import { hostname } from "node:os";
import {
  PROTOCOL_VERSION,
  RequestError,
  type AgentContext,
  type ContentBlock,
  type InitializeResponse,
  type ListSessionsResponse,
  type PromptResponse,
  type RequestPermissionResponse,
  type SendRequestOptions,
} from "@agentclientprotocol/sdk";
import { sessionNotFound, unknownChoice } from "./errors.js";
import { CHOICES, COMMANDS, PERMISSION_OPTIONS, modeState, modelState, type Choice } from "./catalog.js";
import { scriptFor, type UpdateAlias } from "./scenarios.js";
import type { SessionRecord, SessionStore } from "./sessionStore.js";
import { playScript, type Decision, type TurnIo } from "./turn.js";
import { PromptQueue } from "./promptQueue.js";
import { agentText, isHistory, promptText, text, titleOf, type Update } from "./updates.js";
import { upserted, type Activity } from "./vendor.js";
import { ENGINE_VERSION } from "./version.js";
import { logError } from "./log.js";

/** A session being loaded: its live updates wait here until the last load is answered. */
type Hold = { loads: number; updates: [Update, UpdateAlias | undefined][]; tail: Promise<void> };

/** Said in the history of a turn that ended before any output, so that its prompt stays its own item. */
const QUIET_TURN = { cancelled: "(interrompido antes de responder)", other: "(sem resposta)" };

/** Sessions, their turns and what the client hears about them; the client is the connection last attached. */
export class Engine {
  private client: AgentContext | null = null;
  private readonly activity = new Map<string, Activity>();
  private readonly queue = new PromptQueue();
  private readonly holds = new Map<string, Hold>();

  constructor(
    private readonly store: SessionStore,
    private readonly ns: string,
  ) {}

  attach(client: AgentContext): void {
    this.client = client;
  }

  initialize(): InitializeResponse {
    return {
      protocolVersion: PROTOCOL_VERSION,
      agentCapabilities: { loadSession: true, sessionCapabilities: { list: {} } },
      agentInfo: { name: "kalvo", version: ENGINE_VERSION },
      authMethods: [],
      _meta: { hostname: hostname(), agentVersion: ENGINE_VERSION, currentWorkingDirectory: process.cwd() },
    };
  }

  newSession(cwd: string) {
    const record = this.store.create(cwd);
    this.afterAnswer(async () => {
      await this.setActivity(record, "idle");
      await this.sendCommands(record);
    });
    return { sessionId: record.sessionId, ...this.choices(record) };
  }

  /**
   * Replays the history as it is when the load begins; the answer follows. A turn may run
   * meanwhile: its updates are held until the load is answered, so the replay neither
   * repeats them nor mixes with them. Loads of one session replay one after the other.
   */
  async loadSession(sessionId: string) {
    const record = this.session(sessionId);
    let hold = this.holds.get(sessionId);
    if (!hold) {
      hold = { loads: 0, updates: [], tail: Promise.resolve() };
      this.holds.set(sessionId, hold);
    }
    const current = hold;
    current.loads += 1;
    const previous = current.tail;
    let answered!: () => void;
    current.tail = new Promise<void>((resolve) => (answered = resolve));
    await previous;
    try {
      // Queued at once, so nothing else is written between the updates of the replay.
      await Promise.all([...record.history].map((update) => this.send(sessionId, update)));
    } finally {
      this.afterAnswer(async () => {
        current.loads -= 1;
        if (current.loads === 0) {
          this.holds.delete(sessionId);
          await Promise.all(current.updates.map(([update, via]) => this.send(sessionId, update, via)));
        }
        answered();
        await this.sendCommands(record);
      });
    }
    return this.choices(record);
  }

  listSessions(): ListSessionsResponse {
    return {
      sessions: this.store.list().map((r) => ({
        sessionId: r.sessionId,
        title: r.title,
        cwd: r.cwd,
        updatedAt: new Date(r.updatedAt).toISOString(),
      })),
    };
  }

  /** The vendor list: what each session is doing, nested under `result` as the client reads it. */
  vendorSessions() {
    const sessions = this.store.list().map((r) => ({ sessionId: r.sessionId, activity: this.activityOf(r.sessionId) }));
    return { result: { sessions } };
  }

  /** `session/set_model` and `session/set_mode`: keeps the choice and confirms it with its update. */
  choose(choice: Choice, sessionId: string, id: string): Record<string, never> {
    const record = this.session(sessionId);
    const rule = CHOICES[choice];
    if (!rule.valid(id)) throw unknownChoice(rule.label, rule.field, id);
    record[rule.field] = id;
    this.store.save(record);
    this.afterAnswer(() => this.emit(sessionId, rule.update(id)));
    return {};
  }

  cancel(sessionId: string): void {
    this.queue.cancel(sessionId);
  }

  prompt(sessionId: string, prompt: ContentBlock[]): Promise<PromptResponse> {
    const record = this.session(sessionId);
    return this.queue.enqueue(sessionId, (signal, alone) => this.runTurn(record, prompt, signal, alone));
  }

  private async runTurn(
    record: SessionRecord,
    prompt: ContentBlock[],
    signal: AbortSignal,
    alone: () => boolean,
  ): Promise<PromptResponse> {
    const { sessionId } = record;
    // A prompt queued behind the turn that removed its session has nowhere to go.
    if (this.store.get(sessionId) !== record) throw sessionNotFound(sessionId);
    const said = promptText(prompt);
    await this.notify("/queue/changed", { sessionId, runningPromptId: randomUUID(), runningText: said });
    record.turns += 1;
    // The client shows its own prompts at once, so they only go into the history.
    for (const block of prompt) this.remember(record, { sessionUpdate: "user_message_chunk", content: block });
    if (!record.title && said) await this.publish(record, { sessionUpdate: "session_info_update", title: titleOf(said) });
    await this.setActivity(record, "working");
    const told = record.history.length;

    const autoEdit = record.allowEdits || record.modeId === "automatico";
    const script = scriptFor({ text: said, cwd: record.cwd, turn: record.turns, autoEdit });
    const result = await playScript(script, this.io(record), signal);
    if (record.history.length === told) {
      const cancelled = "stopReason" in result.outcome && result.outcome.stopReason === "cancelled";
      await this.publish(record, agentText(cancelled ? QUIET_TURN.cancelled : QUIET_TURN.other));
    }

    for (const typed of result.terminalPrompts) {
      this.queue.enqueue(sessionId, (s, a) => this.runTurn(record, [text(typed)], s, a)).catch(logError);
    }
    if ("stopReason" in result.outcome) {
      await this.emit(sessionId, { sessionUpdate: "turn_completed", stopReason: result.outcome.stopReason });
    }
    if (alone()) {
      await this.notify("/queue/changed", { sessionId, runningPromptId: null, runningText: null });
      await this.setActivity(record, "idle");
    }
    if (result.forget) {
      this.store.remove(sessionId);
      this.activity.delete(sessionId);
      await this.notify("/sessions/changed", { upserted: [], removed: [sessionId] });
    }
    if ("failure" in result.outcome) {
      throw new RequestError(-32603, result.outcome.failure.message, result.outcome.failure.data);
    }
    return { stopReason: result.outcome.stopReason };
  }

  private io(record: SessionRecord): TurnIo {
    return {
      emit: (update, via) => this.publish(record, update, via),
      permission: (toolCall, signal) => this.askPermission(record, toolCall, signal),
      ask: async (question, signal) => {
        await this.setActivity(record, "needs_input");
        try {
          const answer = await this.request(`${this.ns}/ask_user`, { sessionId: record.sessionId, question }, signal);
          return JSON.stringify(answer);
        } catch (err) {
          if (signal.aborted) return null;
          return `recusado (${(err as RequestError).code}: ${(err as Error).message})`;
        } finally {
          await this.setActivity(record, "working");
        }
      },
    };
  }

  private async askPermission(
    record: SessionRecord,
    toolCall: Extract<Update, { sessionUpdate: "tool_call" }>,
    signal: AbortSignal,
  ): Promise<Decision> {
    const { sessionUpdate: _, ...call } = toolCall;
    const { toolCallId } = call;
    await this.setActivity(record, "needs_input");
    let decision: Decision;
    try {
      const answer = await this.request<RequestPermissionResponse>(
        "session/request_permission",
        { sessionId: record.sessionId, toolCall: call, options: PERMISSION_OPTIONS },
        signal,
      );
      decision = decide(answer);
      if (answer.outcome.outcome === "selected" && answer.outcome.optionId === "permitir-sempre") {
        record.allowEdits = true;
        this.store.save(record);
      }
    } catch (err) {
      if (!signal.aborted) logError(err);
      decision = "cancelled";
    }
    // A request stopped by a cancel stays on the client's screen unless it is told.
    if (signal.aborted) await this.emit(record.sessionId, { sessionUpdate: "interaction_resolved", tool_call_id: toolCallId });
    if (decision === "cancelled") await this.publish(record, { sessionUpdate: "tool_call_update", toolCallId, status: "failed" });
    await this.setActivity(record, "working");
    return decision;
  }

  private request<T>(method: string, params: unknown, signal: AbortSignal): Promise<T> {
    const options: SendRequestOptions = { cancellationSignal: signal, stopWaitingOnCancel: true };
    return this.peer().request<T>(method, params, options);
  }

  private async setActivity(record: SessionRecord, activity: Activity): Promise<void> {
    if (this.activity.get(record.sessionId) === activity) return;
    this.activity.set(record.sessionId, activity);
    await this.notify("/sessions/changed", { upserted: [upserted(record, activity)], removed: [] });
  }

  private activityOf(sessionId: string): Activity {
    return this.activity.get(sessionId) ?? "idle";
  }

  private sendCommands(record: SessionRecord): Promise<void> {
    return this.emit(record.sessionId, { sessionUpdate: "available_commands_update", availableCommands: COMMANDS });
  }

  private choices(record: SessionRecord) {
    return { models: modelState(record.modelId), modes: modeState(record.modeId) };
  }

  private remember(record: SessionRecord, update: Update): void {
    record.history.push(update);
    this.store.save(record);
  }

  /** Sends an update and keeps it in the history when it belongs there. */
  private publish(record: SessionRecord, update: Update, via?: UpdateAlias): Promise<void> {
    // A title the agent gives is the session's title in the lists too.
    if (update.sessionUpdate === "session_info_update" && typeof update.title === "string") record.title = update.title;
    if (isHistory(update)) this.remember(record, update);
    return this.emit(record.sessionId, update, via);
  }

  private emit(sessionId: string, update: Update, via?: UpdateAlias): Promise<void> {
    const hold = this.holds.get(sessionId);
    if (!hold) return this.send(sessionId, update, via);
    hold.updates.push([update, via]);
    return Promise.resolve();
  }

  private send(sessionId: string, update: Update, via?: UpdateAlias): Promise<void> {
    return this.tell(via ? this.ns + via : "session/update", { sessionId, update });
  }

  private notify(name: "/queue/changed" | "/sessions/changed", params: unknown): Promise<void> {
    return this.tell(this.ns + name, params);
  }

  /** A client that went away (a hub that restarts) misses what is said meanwhile; the turn goes on. */
  private async tell(method: string, params: unknown): Promise<void> {
    try {
      await this.peer().notify(method, params);
    } catch {
      // Only a closed connection refuses a notification.
    }
  }

  /** Runs after the answer of the request being handled has been written. */
  private afterAnswer(work: () => Promise<void>): void {
    setImmediate(() => work().catch(logError));
  }

  private session(sessionId: string): SessionRecord {
    const record = this.store.get(sessionId);
    if (!record) throw sessionNotFound(sessionId);
    return record;
  }

  private peer(): AgentContext {
    if (!this.client) throw new Error("sem ligação ao cliente");
    return this.client;
  }
}

function decide(answer: RequestPermissionResponse): Decision {
  if (answer.outcome.outcome !== "selected") return "cancelled";
  const { optionId } = answer.outcome;
  const kind = PERMISSION_OPTIONS.find((o) => o.optionId === optionId)?.kind;
  return kind === "allow_once" || kind === "allow_always" ? "allowed" : "rejected";
}
