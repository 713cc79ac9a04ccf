// The ACP client of one Link machine: initialises the agent whenever it is
// reachable, keeps its session list, opens one session at a time into a
// transcript view, sends prompts and answers the agent's requests. The calls
// are `AcpClient`'s, the state `ManagerStore`'s, the kept transcripts
// `TranscriptKeeper`'s; what happens on each word of the agent is here.
import { agentExtensionNamespace } from "../../lib/config";
import type { FrameScheduler } from "../../lib/frame";
import { isRecord } from "../../lib/isRecord";
import { AcpClient, type ChoiceField } from "./acpClient";
import {
  agentAbilities,
  agentInfo,
  isMethodNotFound,
  isSessionGone,
  linkRequest,
  rpcErrorText,
  sessionChanges,
  sessionSummaries,
  vendorActivities,
  withChoices,
  type AgentAbilities,
} from "./acpRecords";
import { isLocalFailure, type LinkTransport } from "./linkConnection";
import { mergeDevice, type Device } from "./linkDevice";
import { ManagerStore, type LinkManagerState } from "./managerStore";
import { linkSessionCache, withCached, type SessionStore } from "./sessionCache";
import { withActivities, withKept, withSummary, type SummaryFields } from "./sessionList";
import { asText } from "./toolContent";
import {
  HISTORY_KINDS,
  appendText,
  newRebuild,
  newView,
  nextItemId,
  replayUpdate,
  updateKind,
  withPendingTool,
  type LinkSessionView,
  type Rebuild,
  type ToolHint,
  type Update,
} from "./transcript";
import { CACHE_WAIT, TranscriptKeeper } from "./transcriptKeeper";

// The manager's snapshot and its cache are part of what it offers.
export type { LinkManagerState } from "./managerStore";
export type { SessionStore } from "./sessionCache";

export interface ManagerOptions {
  cache?: SessionStore;
  ns?: string;
  frame?: FrameScheduler;
}

export const INIT_FAILED = "Não foi possível iniciar o agente: ";
export const LIST_FAILED = "Não foi possível listar as sessões: ";
// Remembered ids beyond these counts are dropped oldest first, so an agent
// that never stops inventing ids cannot grow the manager without end.
const HINT_LIMIT = 1000;
const PROMPT_LIMIT = 1000;
const EARLY_LIMIT = 500;

function remember<K, V>(map: Map<K, V>, key: K, value: V, limit: number): void {
  map.delete(key);
  map.set(key, value);
  if (map.size > limit) map.delete(map.keys().next().value as K);
}

interface Loading {
  seq: number;
  id: string;
  rebuild: Rebuild;
}

export class LinkSessionManager {
  readonly subscribe: ManagerStore["subscribe"];
  readonly getSnapshot: ManagerStore["getSnapshot"];
  private readonly store: ManagerStore;
  private readonly client: AcpClient;
  private readonly keeper: TranscriptKeeper;
  // sessions the agent said it no longer has
  private readonly lost = new Set<string>();
  private localEcho: string | null = null;
  private readonly seenPrompts = new Map<string, true>();
  // Sessions with a prompt sent from here that the agent has not yet said it
  // works on: an idle it reports meanwhile was sent before it read the prompt.
  private readonly unheard = new Set<string>();
  private readonly toolHints = new Map<string, ToolHint>();
  private loading: Loading | null = null;
  private loadSeq = 0;
  // Updates that came in the same burst as a creation's answer, before the
  // new session could be shown: a burst is handled before any awaiting code.
  private creating = 0;
  private early: { sessionId: string; update: Update }[] = [];
  private started = false;
  private disposed = false;
  private abilities: AgentAbilities = { load: false, list: false };
  private listSeq = 0;

  constructor(transport: LinkTransport, device: Device | null, options: ManagerOptions = {}) {
    this.store = new ManagerStore(device, this.hint, options.frame);
    this.subscribe = this.store.subscribe;
    this.getSnapshot = this.store.getSnapshot;
    this.keeper = new TranscriptKeeper(options.cache ?? linkSessionCache, device?.id ?? "", () =>
      this.current.opening || this.current.gone ? null : this.current.active,
    );
    this.client = new AcpClient(transport, options.ns ?? agentExtensionNamespace, {
      onStatus: (status) => this.set({ status }),
      onReady: () => void this.initialise(),
      onDevice: (record) => this.set({ device: mergeDevice(this.current.device, record) }),
      onSessionUpdate: (sessionId, update) => this.sessionUpdate(sessionId, update),
      onSessionsChanged: (params) => this.sessionsChanged(params),
      onQueueChanged: (params) => this.queueChanged(params),
      onRequest: (id, method, params) => this.agentRequest(id, method, params),
      onRequestResolved: (id) => this.dropRequest(id),
    });
  }

  start(): void {
    if (this.started || this.disposed) return;
    this.started = true;
    this.client.start();
  }

  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    this.keeper.saveNow();
    this.client.close();
  }

  clearError(): void {
    this.set({ error: null });
  }

  private get current(): LinkManagerState {
    return this.store.current;
  }

  private set(patch: Partial<LinkManagerState>): void {
    this.store.set(patch);
  }

  private setActive(active: LinkSessionView, patch: Partial<LinkManagerState> = {}): void {
    this.store.setActive(active, patch);
  }

  private isOpen(id: string): LinkSessionView | null {
    return this.store.isOpen(id);
  }

  private hint = (toolCallId: string) => this.toolHints.get(toolCallId);

  // ---- initialisation and the session list

  private async initialise(): Promise<void> {
    // the session open when the agent became reachable, reloaded unless another opens meanwhile
    const reopen = this.current.active?.id ?? null;
    const opened = this.loadSeq;
    try {
      const answer = await this.client.initialize();
      this.abilities = agentAbilities(answer);
      this.set({ agent: agentInfo(answer), error: null });
    } catch (error) {
      if (!isLocalFailure(error)) this.set({ error: INIT_FAILED + rpcErrorText(error) });
      return;
    }
    await this.refreshSessions();
    if (reopen === null || this.loadSeq !== opened || this.current.active?.id !== reopen) return;
    // what the agent did while the connection was down cannot be asked again
    if (!this.abilities.load) this.set({ notReplayed: true });
    else await this.openSession(reopen);
  }

  // The listed sessions are shown as soon as the agent lists them; what the
  // vendor's list says each is doing is laid over them when it comes.
  private async refreshSessions(): Promise<void> {
    if (!this.abilities.list) return this.showKept();
    const seq = ++this.listSeq;
    const listed = this.client.listSessions();
    const vendor = this.client.vendorSessions();
    try {
      const list = await listed;
      if (seq !== this.listSeq) return;
      const known = new Map(this.current.sessions.map((s) => [s.id, s.activity]));
      this.set({ sessions: sessionSummaries(list, known), sessionsLoaded: true, unlisted: false });
    } catch (error) {
      if (isMethodNotFound(error)) {
        this.abilities = { ...this.abilities, list: false };
        await this.showKept();
      } else if (!isLocalFailure(error)) this.set({ error: LIST_FAILED + rpcErrorText(error), sessionsLoaded: true });
      return;
    }
    void vendor.then((answer) => {
      if (seq !== this.listSeq) return;
      this.set({ sessions: withActivities(this.current.sessions, vendorActivities(answer)) });
    });
  }

  // An agent that cannot list shows the sessions this page made or opened,
  // those of earlier visits among them, as the transcript cache kept them.
  private async showKept(): Promise<void> {
    const kept = await this.keeper.kept();
    // a session lost while the store was read stays out
    for (const id of this.lost) kept.delete(id);
    this.set({ sessions: withKept(this.current.sessions, kept), sessionsLoaded: true, unlisted: true });
  }

  // The agent said the session no longer exists: it leaves the list and the
  // cache, and an open one stays on screen but takes no further prompt.
  private sessionGone(id: string): void {
    this.lost.add(id);
    this.keeper.forget(id);
    const sessions = this.current.sessions.filter((s) => s.id !== id);
    const open = this.isOpen(id);
    this.set(open ? { sessions, gone: true, active: { ...open, running: false } } : { sessions });
  }

  private upsertSession(id: string, fields: SummaryFields): void {
    this.set({ sessions: withSummary(this.current.sessions, id, fields, Date.now()) });
  }

  // ---- opening and creating sessions

  async openSession(id: string): Promise<void> {
    this.keeper.saveNow();
    const summary = this.current.sessions.find((s) => s.id === id);
    const open = this.current.active;
    const cwd = summary?.cwd || open?.cwd || this.current.agent?.cwd || "";
    const title = summary?.title ?? (open?.id === id ? open.title : null);
    const running = summary?.activity === "working" || summary?.activity === "waiting";
    const view = { ...newView(id, cwd, title), running };
    this.localEcho = null;
    const seq = ++this.loadSeq;
    const replays = this.abilities.load;
    this.loading = replays ? { seq, id, rebuild: newRebuild() } : null;
    const opened = { opening: true, error: null, notReplayed: !replays, gone: false };

    const remembered = this.keeper.remembered(id);
    let read: Promise<void> = Promise.resolve();
    if (remembered) {
      this.setActive({ ...remembered, running }, { ...opened, fromCache: true });
    } else {
      read = this.keeper.read(id).then((record) => {
        const now = this.isOpen(id);
        if (!record || !now || !this.current.opening || now.items.length > 0) return;
        this.setActive(withCached(now, record), { fromCache: true });
      });
      // a remembered transcript is drawn at once, not after a frame of "opening"
      this.store.hold(read, CACHE_WAIT);
      this.setActive(view, { ...opened, fromCache: false });
    }
    if (!replays) {
      await read;
      return this.endOpening(id, seq);
    }

    try {
      const answer = await this.client.loadSession(id, cwd);
      const mine = this.loading?.seq === seq ? this.loading : null;
      if (mine) this.loading = null;
      const now = this.isOpen(id);
      if (now && seq === this.loadSeq)
        this.endOpening(id, seq, withChoices({ ...now, items: mine ? mine.rebuild.items : now.items }, answer));
    } catch (error) {
      if (isSessionGone(error, id)) this.sessionGone(id);
      else if (!isLocalFailure(error)) this.set({ error: `Não foi possível abrir a sessão: ${rpcErrorText(error)}` });
    } finally {
      if (this.loading?.seq === seq) this.loading = null;
      if (this.isOpen(id) && this.current.opening && seq === this.loadSeq) this.set({ opening: false, fromCache: false });
    }
  }

  // The open session shown as loaded, with the pending tool items of its waiting requests.
  private endOpening(id: string, seq: number, loaded?: LinkSessionView): void {
    let now = loaded ?? this.isOpen(id);
    if (!now || seq !== this.loadSeq) return;
    for (const request of this.current.requests) now = withPendingTool(now, request);
    this.setActive(now, { opening: false, fromCache: false });
    this.keeper.schedule();
  }

  async newSession(folder?: string | null): Promise<string | null> {
    const cwd = folder?.trim() || this.current.agent?.cwd || "";
    this.creating += 1;
    try {
      const { sessionId: id, answer } = await this.client.newSession(cwd);
      this.localEcho = null;
      this.loading = null;
      this.loadSeq += 1;
      const created = withChoices(newView(id, cwd, null), answer);
      this.setActive(created, { opening: false, fromCache: false, error: null, notReplayed: false, gone: false });
      this.upsertSession(id, { cwd, updatedAt: Date.now(), activity: "idle" });
      const early = this.early.filter((e) => e.sessionId === id);
      this.early = this.early.filter((e) => e.sessionId !== id);
      for (const { update } of early) this.sessionUpdate(id, update);
      return id;
    } catch (error) {
      this.set({ error: `Não foi possível criar a sessão: ${rpcErrorText(error)}` });
      return null;
    } finally {
      this.creating -= 1;
      if (this.creating === 0) this.early = [];
    }
  }

  // ---- the user's actions in the open session

  async send(text: string): Promise<void> {
    const prompt = text.trim();
    if (!prompt || (this.current.active && this.current.gone)) return;
    if (!this.current.active && (await this.newSession()) === null) return;
    const active = this.current.active;
    if (!active) return;
    const id = active.id;
    this.localEcho = prompt;
    this.unheard.add(id);
    this.setActive({ ...active, items: appendText(active.items, "user", prompt, () => nextItemId("user")), running: true });
    this.upsertSession(id, { title: active.title ?? prompt.slice(0, 80), updatedAt: Date.now(), activity: "working" });
    try {
      await this.client.prompt(id, prompt);
      this.promptAnswered(id);
      const now = this.isOpen(id);
      if (now) this.setActive({ ...now, running: false });
    } catch (error) {
      if (isLocalFailure(error)) return;
      if (isSessionGone(error, id)) return this.sessionGone(id);
      this.promptAnswered(id);
      const now = this.isOpen(id);
      if (!now) return;
      const notice = `O agente não conseguiu responder: ${rpcErrorText(error)}`;
      this.setActive({
        ...now,
        running: false,
        items: [...now.items, { kind: "notice", id: nextItemId("notice"), text: notice }],
      });
    } finally {
      this.unheard.delete(id);
    }
  }

  // A turn the agent has answered is over, unless its vendor has since said
  // what the session is doing; the answer is a standard agent's only word
  // that the turn completed, so the transcript is saved after it.
  private promptAnswered(id: string): void {
    const summary = this.current.sessions.find((s) => s.id === id);
    if (this.unheard.has(id) && summary?.activity === "working") this.upsertSession(id, { activity: "idle" });
    if (this.isOpen(id)) this.keeper.schedule();
  }

  // A cancelled turn's pending permissions are answered as cancelled, or the
  // agent would wait on them and never end the turn.
  cancel(): void {
    const active = this.current.active;
    if (!active) return;
    this.client.cancel(active.id);
    const asked = this.current.requests.filter((r) => r.sessionId === active.id && r.type === "permission");
    for (const request of asked) this.client.answerPermission(request.id, null);
    if (asked.length > 0) this.set({ requests: this.current.requests.filter((r) => !asked.includes(r)) });
  }

  answer(requestId: unknown, optionId: string | null): void {
    const request = this.current.requests.find((r) => r.id === requestId);
    if (!request) return;
    if (request.type === "permission") this.client.answerPermission(request.id, optionId);
    else this.client.refuse(request.id);
    this.dropRequest(request.id);
    const open = request.sessionId === null ? null : this.isOpen(request.sessionId);
    if (optionId !== null && open && !open.running) this.setActive({ ...open, running: true });
  }

  setModel(modelId: string): Promise<void> {
    return this.choose("modelId", modelId, "Não foi possível mudar o modelo: ");
  }

  setMode(modeId: string): Promise<void> {
    return this.choose("modeId", modeId, "Não foi possível mudar o modo: ");
  }

  private async choose(field: ChoiceField, value: string, prefix: string): Promise<void> {
    const active = this.current.active;
    if (!active) return;
    try {
      await this.client.choose(active.id, field, value);
      const now = this.isOpen(active.id);
      if (now) this.setActive({ ...now, [field]: value });
    } catch (error) {
      if (isSessionGone(error, active.id)) this.sessionGone(active.id);
      else this.set({ error: prefix + rpcErrorText(error) });
    }
  }

  // ---- the agent's requests and notifications

  private agentRequest(id: unknown, method: string, params: unknown): void {
    if (this.current.requests.some((r) => r.id === id)) return;
    const request = linkRequest(id, method, params);
    if (request.toolCallId !== null) {
      const { title, toolKind, command, diffs } = request;
      remember(this.toolHints, request.toolCallId, { title, toolKind, command, diffs }, HINT_LIMIT);
    }
    const patch: Partial<LinkManagerState> = { requests: [...this.current.requests, request] };
    if (!this.current.opening && this.current.active) patch.active = withPendingTool(this.current.active, request);
    this.set(patch);
  }

  private dropRequest(id: unknown): void {
    const requests = this.current.requests.filter((r) => r.id !== id);
    if (requests.length !== this.current.requests.length) this.set({ requests });
  }

  private sessionUpdate(sessionId: string, update: unknown): void {
    if (!sessionId || !isRecord(update)) return;
    const kind = updateKind(update);
    if (kind === "session_info_update" && typeof update.title === "string" && update.title) {
      this.upsertSession(sessionId, { title: update.title });
    }
    if (kind === "interaction_resolved") {
      const toolCallId = asText(update.tool_call_id);
      const requests = this.current.requests.filter((r) => !(r.sessionId === sessionId && r.toolCallId === toolCallId));
      if (requests.length !== this.current.requests.length) this.set({ requests });
    }
    if (this.loading?.id === sessionId && HISTORY_KINDS.has(kind)) {
      replayUpdate(this.loading.rebuild, update, this.hint);
      return;
    }
    if (this.store.activeId !== sessionId) {
      if (this.creating > 0 && this.early.length < EARLY_LIMIT) this.early.push({ sessionId, update });
      return;
    }
    if (kind === "turn_completed" || kind === "tool_call" || kind === "plan") this.keeper.schedule();
    this.store.queueLive(sessionId, update);
  }

  private sessionsChanged(params: Record<string, unknown>): void {
    const { upserted, removed } = sessionChanges(params, Date.now());
    for (const { id, activity, ...fields } of upserted) {
      if (activity !== "idle") this.unheard.delete(id);
      const stale = activity === "idle" && this.unheard.has(id);
      this.upsertSession(id, { ...fields, ...(stale ? {} : { activity }) });
      const open = this.isOpen(id);
      if (!stale && open && open.running !== (activity !== "idle")) this.setActive({ ...open, running: activity !== "idle" });
    }
    for (const id of removed) this.sessionGone(id);
  }

  private queueChanged(p: Record<string, unknown>): void {
    if (p.runningPromptId === undefined || p.runningPromptId === null || p.runningPromptId === "") return;
    this.unheard.delete(asText(p.sessionId));
    const open = this.isOpen(asText(p.sessionId));
    if (!open) return;
    let view = open.running ? open : { ...open, running: true };
    const promptId = asText(p.runningPromptId);
    if (!this.seenPrompts.has(promptId)) {
      remember(this.seenPrompts, promptId, true, PROMPT_LIMIT);
      const typed = typeof p.runningText === "string" ? p.runningText : "";
      if (typed && typed !== this.localEcho)
        view = { ...view, items: appendText(view.items, "user", typed, () => nextItemId("user")) };
      this.localEcho = null;
    }
    if (view !== open) this.setActive(view);
  }
}
