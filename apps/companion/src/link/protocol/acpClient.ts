// The Agent Client Protocol as this app speaks it to one machine's agent: the
// calls with their parameters, the answers to the agent's requests, and the
// notifications taken in, the vendor's names for them among them.
import type {
  CancelNotification,
  InitializeRequest,
  ListSessionsRequest,
  LoadSessionRequest,
  NewSessionRequest,
  NewSessionResponse,
  PromptRequest,
  RequestPermissionResponse,
  SessionNotification,
  SetSessionModeRequest,
} from "@agentclientprotocol/sdk";
import { isRecord } from "../../lib/isRecord";
import { AgentMethod, ClientMethod } from "./acpMethods";
import { METHOD_NOT_FOUND, member } from "./acpRecords";
import { LinkConnection, type LinkStatus, type LinkTransport, type RpcId } from "./linkConnection";
import { asText } from "./toolContent";

export const SESSION_TIMEOUT = 120_000;
export const UNSUPPORTED_REQUEST = "pedido não suportado por esta app";
export const NO_SESSION_ID = "o agente não deu o id da sessão";

export type ChoiceField = "modelId" | "modeId";
const CHOICE_METHODS = { modelId: AgentMethod.sessionSetModel, modeId: AgentMethod.sessionSetMode } as const;

export interface AcpEvents {
  onStatus(status: LinkStatus): void;
  onReady(): void;
  onDevice(record: Record<string, unknown>): void;
  onSessionUpdate(sessionId: string, update: unknown): void;
  onSessionsChanged(params: Record<string, unknown>): void;
  onQueueChanged(params: Record<string, unknown>): void;
  onRequest(id: RpcId, method: string, params: unknown): void;
  onRequestResolved(id: unknown): void;
}

export class AcpClient {
  private readonly conn: LinkConnection;
  private readonly updateMethods: ReadonlySet<string>;

  constructor(
    transport: LinkTransport,
    private readonly ns: string,
    private readonly events: AcpEvents,
  ) {
    this.updateMethods = new Set([ClientMethod.sessionUpdate, `${ns}/session/update`, `${ns}/session_notification`]);
    this.conn = new LinkConnection(transport, {
      onStatus: (status) => events.onStatus(status),
      onReady: () => events.onReady(),
      onDevice: (record) => events.onDevice(record),
      onNotification: (method, params) => this.notification(method, params),
      onRequest: (id, method, params) => events.onRequest(id, method, params),
      onRequestResolved: (id) => events.onRequestResolved(id),
    });
  }

  start(): void {
    this.conn.start();
  }

  close(): void {
    this.conn.close();
  }

  initialize(): Promise<unknown> {
    return this.conn.request(AgentMethod.initialize, {
      protocolVersion: 1,
      clientCapabilities: {},
      clientInfo: { name: "kalvo-app", version: "1" },
    } satisfies InitializeRequest);
  }

  listSessions(): Promise<unknown> {
    return this.conn.request(AgentMethod.sessionList, {} satisfies ListSessionsRequest);
  }

  // What the vendor's list says each session is doing; nothing from an agent without it.
  vendorSessions(): Promise<unknown> {
    return this.conn.request(`${this.ns}/sessions/list`, {}).catch(() => undefined);
  }

  loadSession(sessionId: string, cwd: string): Promise<unknown> {
    const params = { sessionId, cwd, mcpServers: [] } satisfies LoadSessionRequest;
    return this.conn.request(AgentMethod.sessionLoad, params, SESSION_TIMEOUT);
  }

  async newSession(cwd: string): Promise<{ sessionId: string; answer: unknown }> {
    const params = { cwd, mcpServers: [] } satisfies NewSessionRequest;
    const answer = await this.conn.request(AgentMethod.sessionNew, params, SESSION_TIMEOUT);
    const sessionId = asText(member<NewSessionResponse>(answer, "sessionId"));
    if (!sessionId) throw new Error(NO_SESSION_ID);
    return { sessionId, answer };
  }

  // A turn may run for hours: its answer is awaited without a time limit.
  prompt(sessionId: string, text: string): Promise<unknown> {
    const params = { sessionId, prompt: [{ type: "text", text }] } satisfies PromptRequest;
    return this.conn.request(AgentMethod.sessionPrompt, params, 0);
  }

  cancel(sessionId: string): void {
    this.conn.notify(AgentMethod.sessionCancel, { sessionId } satisfies CancelNotification);
  }

  // The model's call left the protocol with its type; the mode's is the protocol's.
  choose(sessionId: string, field: ChoiceField, value: string): Promise<unknown> {
    const params =
      field === "modeId" ? ({ sessionId, modeId: value } satisfies SetSessionModeRequest) : { sessionId, modelId: value };
    return this.conn.request(CHOICE_METHODS[field], params);
  }

  // A permission answered with an option, or cancelled without one.
  answerPermission(id: RpcId, optionId: string | null): void {
    const answer: RequestPermissionResponse = {
      outcome: optionId !== null ? { outcome: "selected", optionId } : { outcome: "cancelled" },
    };
    this.conn.respond(id, answer);
  }

  refuse(id: RpcId): void {
    this.conn.respondError(id, METHOD_NOT_FOUND, UNSUPPORTED_REQUEST);
  }

  private notification(method: string, params: unknown): void {
    const p = isRecord(params) ? params : {};
    if (this.updateMethods.has(method))
      this.events.onSessionUpdate(asText(member<SessionNotification>(p, "sessionId")), member<SessionNotification>(p, "update"));
    else if (method === `${this.ns}/sessions/changed`) this.events.onSessionsChanged(p);
    else if (method === `${this.ns}/queue/changed`) this.events.onQueueChanged(p);
  }
}
