// The ACP client of one Link machine: initialises the agent whenever it is
// reachable, keeps its session list, opens one session at a time into a
// transcript view, sends prompts and answers the agent's requests. Views read
// one snapshot, replaced on every change.
import { AcpMethod, type AcpMethodName } from "./acpMethods";
import { agentExtensionNamespace } from "../../lib/config";
import { isRecord } from "../../lib/isRecord";
import {
  activityOf,
  agentAbilities,
  agentInfo,
  rpcErrorText,
  isMethodNotFound,
  linkRequest,
  newestFirst,
  sessionSummaries,
  vendorActivities,
  withChoices,
  type Activity,
  type AgentAbilities,
  type LinkAgentInfo,
  type LinkRequest,
  type LinkSessionSummary,
} from "./acpRecords";
import { mergeDevice, type Device } from "./linkDevice";
import type { FrameScheduler } from "../../lib/frame";
import { FrameNotifier } from "./frameNotifier";
import { isLocalFailure, LinkConnection, type LinkStatus, type LinkTransport } from "./linkConnection";
import { cacheKey, linkSessionCache, type CachedSession } from "./sessionCache";
import { asText } from "./toolContent";
import {
  HISTORY_KINDS,
  appendText,
  applyLiveAll,
  newItemIndex,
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

export interface LinkManagerState {
  status: LinkStatus;
  device: Device | null;
  agent: LinkAgentInfo | null;
  sessions: LinkSessionSummary[];
  sessionsLoaded: boolean;
  active: LinkSessionView | null;
  opening: boolean;
  fromCache: boolean;
  requests: LinkRequest[];
  error: string | null;
  // the open session shows only what this page holds: its agent cannot replay it
  notReplayed: boolean;
}

export interface SessionStore {
  get(key: string): Promise<CachedSession | null>;
  put(key: string, view: LinkSessionView): Promise<void>;
}

export interface ManagerOptions {
  cache?: SessionStore;
  ns?: string;
  frame?: FrameScheduler;
}

export const MEMORY_VIEWS = 6;
export const SAVE_DELAY = 1500;
// how long a click on a session waits for its cached transcript before it shows the session opening
export const CACHE_WAIT = 50;
export const SESSION_TIMEOUT = 120_000;
export const UNSUPPORTED_REQUEST = "pedido não suportado por esta app";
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
  private state: LinkManagerState;
  private readonly conn: LinkConnection;
  private readonly listeners = new Set<() => void>();
  private readonly notifier: FrameNotifier;
  private readonly cache: SessionStore;
  private readonly ns: string;
  private readonly updateMethods: ReadonlySet<string>;
  private localEcho: string | null = null;
  private readonly seenPrompts = new Map<string, true>();
  // Sessions with a prompt sent from here that the agent has not yet said it
  // works on: an idle it reports meanwhile was sent before it read the prompt.
  private readonly unheard = new Set<string>();
  private readonly toolHints = new Map<string, ToolHint>();
  private loading: Loading | null = null;
  private loadSeq = 0;
  private memory: LinkSessionView[] = [];
  private saveTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly machineId: string;
  // Updates that came in the same burst as a creation's answer, before the
  // new session could be shown: a burst is handled before any awaiting code.
  private creating = 0;
  private early: { sessionId: string; update: Update }[] = [];
  private live: Update[] = [];
  private liveSession: string | null = null;
  private readonly liveIndex = newItemIndex();
  private started = false;
  private disposed = false;
  private abilities: AgentAbilities = { load: false, list: false };
  private listSeq = 0;

  constructor(transport: LinkTransport, device: Device | null, options: ManagerOptions = {}) {
    this.cache = options.cache ?? linkSessionCache;
    this.ns = options.ns ?? agentExtensionNamespace;
    this.updateMethods = new Set([AcpMethod.sessionUpdate, `${this.ns}/session/update`, `${this.ns}/session_notification`]);
    this.machineId = device?.id ?? "";
    this.notifier = new FrameNotifier(() => {
      this.applyLive();
      this.listeners.forEach((listener) => listener());
    }, options.frame);
    this.state = {
      status: "connecting",
      device,
      agent: null,
      sessions: [],
      sessionsLoaded: false,
      active: null,
      opening: false,
      fromCache: false,
      requests: [],
      error: null,
      notReplayed: false,
    };
    this.conn = new LinkConnection(transport, {
      onStatus: (status) => this.set({ status }),
      onReady: () => void this.initialise(),
      onDevice: (record) => this.set({ device: mergeDevice(this.current.device, record) }),
      onNotification: (method, params) => this.notification(method, params),
      onRequest: (id, method, params) => this.agentRequest(id, method, params),
      onRequestResolved: (id) => this.dropRequest(id),
    });
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): LinkManagerState => this.current;

  // Live updates of the open session wait in a run until the frame that shows
  // them, or until anything reads or changes the state. A browser hands each
  // socket frame to the page as a task of its own, so a run per task would copy
  // the transcript once per update.
  private get current(): LinkManagerState {
    this.flushLive();
    return this.state;
  }

  private queueLive(sessionId: string, update: Update): void {
    if (this.liveSession !== sessionId) this.flushLive();
    this.liveSession = sessionId;
    this.live.push(update);
    if (this.live.length === 1) this.notifier.request();
  }

  // Applies the waiting run; true when the snapshot changed.
  private applyLive(): boolean {
    if (this.live.length === 0) return false;
    const updates = this.live;
    this.live = [];
    const active = this.state.active;
    if (!active || active.id !== this.liveSession) return false;
    const next = applyLiveAll(active, updates, this.hint, this.liveIndex);
    if (next === active) return false;
    this.state = { ...this.state, active: next };
    return true;
  }

  private flushLive(): void {
    if (this.applyLive()) this.notifier.request();
  }

  start(): void {
    if (this.started || this.disposed) return;
    this.started = true;
    this.conn.start();
  }

  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    this.saveNow();
    this.conn.close();
  }

  clearError(): void {
    this.set({ error: null });
  }

  private set(patch: Partial<LinkManagerState>): void {
    this.flushLive();
    this.state = { ...this.state, ...patch };
    this.notifier.request();
  }

  private setActive(active: LinkSessionView, patch: Partial<LinkManagerState> = {}): void {
    this.set({ ...patch, active });
  }

  private isOpen(id: string): LinkSessionView | null {
    const active = this.current.active;
    return active && active.id === id ? active : null;
  }

  private hint = (toolCallId: string) => this.toolHints.get(toolCallId);

  // ---- initialisation and the session list

  private async initialise(): Promise<void> {
    // the session open when the agent became reachable, reloaded unless another opens meanwhile
    const reopen = this.current.active?.id ?? null;
    const opened = this.loadSeq;
    try {
      const answer = await this.conn.request(AcpMethod.initialize, {
        protocolVersion: 1,
        clientCapabilities: {},
        clientInfo: { name: "kalvo-app", version: "1" },
      });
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
    // an agent that cannot list keeps the sessions this page opened or created
    if (!this.abilities.list) return this.set({ sessionsLoaded: true });
    const seq = ++this.listSeq;
    const listed = this.conn.request(AcpMethod.sessionList, {});
    const vendor = this.conn.request(`${this.ns}/sessions/list`, {}).catch(() => undefined);
    try {
      const list = await listed;
      if (seq !== this.listSeq) return;
      const known = new Map(this.current.sessions.map((s) => [s.id, s.activity]));
      this.set({ sessions: sessionSummaries(list, known), sessionsLoaded: true });
    } catch (error) {
      if (isMethodNotFound(error)) {
        this.abilities = { ...this.abilities, list: false };
        this.set({ sessionsLoaded: true });
      } else if (!isLocalFailure(error)) this.set({ error: LIST_FAILED + rpcErrorText(error), sessionsLoaded: true });
      return;
    }
    void vendor.then((answer) => {
      if (seq !== this.listSeq) return;
      const activities = vendorActivities(answer);
      this.set({ sessions: this.current.sessions.map((s) => ({ ...s, activity: activities.get(s.id) ?? null })) });
    });
  }

  private upsertSession(id: string, fields: Partial<Omit<LinkSessionSummary, "id">>): void {
    const old = this.current.sessions.find((s) => s.id === id);
    const summary: LinkSessionSummary = {
      id,
      title: fields.title ?? old?.title ?? null,
      cwd: fields.cwd ?? old?.cwd ?? "",
      updatedAt: fields.updatedAt ?? old?.updatedAt ?? Date.now(),
      activity: "activity" in fields ? (fields.activity ?? null) : (old?.activity ?? null),
    };
    this.set({ sessions: newestFirst([summary, ...this.current.sessions.filter((s) => s !== old)]) });
  }

  // ---- opening and creating sessions

  async openSession(id: string): Promise<void> {
    this.saveNow();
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
    const opened = { opening: true, error: null, notReplayed: !replays };

    const remembered = this.memory.find((v) => v.id === id);
    let read: Promise<void> = Promise.resolve();
    if (remembered) {
      this.setActive({ ...remembered, running }, { ...opened, fromCache: true });
    } else {
      read = this.cache.get(cacheKey(this.machineId, id)).then((record) => {
        const now = this.isOpen(id);
        if (!record || !now || !this.current.opening || now.items.length > 0) return;
        const { items, title, cwd, models, modelId, modes, modeId, commands } = record;
        this.setActive({ ...now, items, title, cwd, models, modelId, modes, modeId, commands }, { fromCache: true });
      });
      // a remembered transcript is drawn at once, not after a frame of "opening"
      this.notifier.hold(read, CACHE_WAIT);
      this.setActive(view, { ...opened, fromCache: false });
    }
    if (!replays) {
      await read;
      return this.endOpening(id, seq);
    }

    try {
      const answer = await this.conn.request(AcpMethod.sessionLoad, { sessionId: id, cwd, mcpServers: [] }, SESSION_TIMEOUT);
      const mine = this.loading?.seq === seq ? this.loading : null;
      if (mine) this.loading = null;
      const now = this.isOpen(id);
      if (now && seq === this.loadSeq)
        this.endOpening(id, seq, withChoices({ ...now, items: mine ? mine.rebuild.items : now.items }, answer));
    } catch (error) {
      if (!isLocalFailure(error)) this.set({ error: `Não foi possível abrir a sessão: ${rpcErrorText(error)}` });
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
    this.scheduleSave();
  }

  async newSession(folder?: string | null): Promise<string | null> {
    const cwd = folder?.trim() || this.current.agent?.cwd || "";
    this.creating += 1;
    try {
      const answer = await this.conn.request(AcpMethod.sessionNew, { cwd, mcpServers: [] }, SESSION_TIMEOUT);
      const id = isRecord(answer) ? asText(answer.sessionId) : "";
      if (!id) throw new Error("o agente não deu o id da sessão");
      this.localEcho = null;
      this.loading = null;
      this.loadSeq += 1;
      const created = withChoices(newView(id, cwd, null), answer);
      this.setActive(created, { opening: false, fromCache: false, error: null, notReplayed: false });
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
    if (!prompt) return;
    if (!this.current.active && (await this.newSession()) === null) return;
    const active = this.current.active;
    if (!active) return;
    const id = active.id;
    this.localEcho = prompt;
    this.unheard.add(id);
    this.setActive({ ...active, items: appendText(active.items, "user", prompt, () => nextItemId("user")), running: true });
    this.upsertSession(id, { title: active.title ?? prompt.slice(0, 80), updatedAt: Date.now(), activity: "working" });
    try {
      await this.conn.request(AcpMethod.sessionPrompt, { sessionId: id, prompt: [{ type: "text", text: prompt }] }, 0);
      this.promptAnswered(id);
      const now = this.isOpen(id);
      if (now) this.setActive({ ...now, running: false });
    } catch (error) {
      if (isLocalFailure(error)) return;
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
    if (this.isOpen(id)) this.scheduleSave();
  }

  cancel(): void {
    const active = this.current.active;
    if (active) this.conn.notify(AcpMethod.sessionCancel, { sessionId: active.id });
  }

  answer(requestId: unknown, optionId: string | null): void {
    const request = this.current.requests.find((r) => r.id === requestId);
    if (!request) return;
    if (request.type === "permission") {
      const outcome = optionId !== null ? { outcome: "selected", optionId } : { outcome: "cancelled" };
      this.conn.respond(request.id, { outcome });
    } else {
      this.conn.respondError(request.id, -32601, UNSUPPORTED_REQUEST);
    }
    this.dropRequest(request.id);
    const open = request.sessionId === null ? null : this.isOpen(request.sessionId);
    if (optionId !== null && open && !open.running) this.setActive({ ...open, running: true });
  }

  setModel(modelId: string): Promise<void> {
    return this.choose(AcpMethod.sessionSetModel, { modelId }, "modelId", "Não foi possível mudar o modelo: ");
  }

  setMode(modeId: string): Promise<void> {
    return this.choose(AcpMethod.sessionSetMode, { modeId }, "modeId", "Não foi possível mudar o modo: ");
  }

  private async choose(
    method: AcpMethodName,
    choice: Record<string, string>,
    field: "modelId" | "modeId",
    prefix: string,
  ): Promise<void> {
    const active = this.current.active;
    if (!active) return;
    try {
      await this.conn.request(method, { sessionId: active.id, ...choice });
      const now = this.isOpen(active.id);
      if (now) this.setActive({ ...now, [field]: choice[field] });
    } catch (error) {
      this.set({ error: prefix + rpcErrorText(error) });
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

  private notification(method: string, params: unknown): void {
    const p = isRecord(params) ? params : {};
    if (this.updateMethods.has(method)) this.sessionUpdate(asText(p.sessionId), p.update);
    else if (method === `${this.ns}/sessions/changed`) this.sessionsChanged(p);
    else if (method === `${this.ns}/queue/changed`) this.queueChanged(p);
  }

  private sessionUpdate(sessionId: string, update: unknown): void {
    if (!sessionId || !isRecord(update)) return;
    const kind = updateKind(update as Update);
    if (kind === "session_info_update" && typeof update.title === "string" && update.title) {
      this.upsertSession(sessionId, { title: update.title });
    }
    if (kind === "interaction_resolved") {
      const toolCallId = asText(update.tool_call_id);
      const requests = this.current.requests.filter((r) => !(r.sessionId === sessionId && r.toolCallId === toolCallId));
      if (requests.length !== this.current.requests.length) this.set({ requests });
    }
    if (this.loading?.id === sessionId && HISTORY_KINDS.has(kind)) {
      replayUpdate(this.loading.rebuild, update as Update, this.hint);
      return;
    }
    // Live updates do not change which session is open, so no flush is needed to know it.
    if (this.state.active?.id !== sessionId) {
      if (this.creating > 0 && this.early.length < EARLY_LIMIT) this.early.push({ sessionId, update: update as Update });
      return;
    }
    if (kind === "turn_completed" || kind === "tool_call" || kind === "plan") this.scheduleSave();
    this.queueLive(sessionId, update as Update);
  }

  private sessionsChanged(p: Record<string, unknown>): void {
    const upserted = Array.isArray(p.upserted) ? p.upserted.filter(isRecord) : [];
    for (const entry of upserted) {
      if (entry.sessionId === undefined || entry.sessionId === null) continue;
      const id = asText(entry.sessionId);
      const activity: Activity = activityOf(entry.activity);
      if (activity !== "idle") this.unheard.delete(id);
      const stale = activity === "idle" && this.unheard.has(id);
      this.upsertSession(id, {
        title: typeof entry.title === "string" && entry.title ? entry.title : undefined,
        cwd: typeof entry.cwd === "string" && entry.cwd ? entry.cwd : undefined,
        updatedAt: typeof entry.lastChangeUnixMs === "number" ? entry.lastChangeUnixMs : Date.now(),
        ...(stale ? {} : { activity }),
      });
      const open = this.isOpen(id);
      if (!stale && open && open.running !== (activity !== "idle")) this.setActive({ ...open, running: activity !== "idle" });
    }
    if (Array.isArray(p.removed) && p.removed.length > 0) {
      const removed = new Set(p.removed.map((id) => asText(id)));
      this.set({ sessions: this.current.sessions.filter((s) => !removed.has(s.id)) });
    }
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

  // ---- saving

  private scheduleSave(): void {
    if (this.saveTimer !== null) clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => this.saveNow(), SAVE_DELAY);
  }

  private saveNow(): void {
    if (this.saveTimer !== null) clearTimeout(this.saveTimer);
    this.saveTimer = null;
    const view = this.current.active;
    if (!view || this.current.opening || view.items.length === 0) return;
    this.memory = [...this.memory.filter((v) => v.id !== view.id), view].slice(-MEMORY_VIEWS);
    void this.cache.put(cacheKey(this.machineId, view.id), view);
  }
}
