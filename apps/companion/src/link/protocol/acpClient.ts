// The Agent Client Protocol as this app speaks it to one machine's agent: the
// calls with their parameters, the answers to the agent's requests, and the
// notifications taken in, the vendor's names for them among them.
import { isRecord } from "../../lib/isRecord";
import { AcpMethod } from "./acpMethods";
import { METHOD_NOT_FOUND } from "./acpRecords";
import { LinkConnection, type LinkStatus, type LinkTransport, type RpcId } from "./linkConnection";
import { asText } from "./toolContent";

export const SESSION_TIMEOUT = 120_000;
export const UNSUPPORTED_REQUEST = "pedido não suportado por esta app";
export const NO_SESSION_ID = "o agente não deu o id da sessão";

export type ChoiceField = "modelId" | "modeId";
const CHOICE_METHODS = { modelId: AcpMethod.sessionSetModel, modeId: AcpMethod.sessionSetMode } as const;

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
    this.updateMethods = new Set([AcpMethod.sessionUpdate, `${ns}/session/update`, `${ns}/session_notification`]);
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
    return this.conn.request(AcpMethod.initialize, {
      protocolVersion: 1,
      clientCapabilities: {},
      clientInfo: { name: "kalvo-app", version: "1" },
    });
  }

  listSessions(): Promise<unknown> {
    return this.conn.request(AcpMethod.sessionList, {});
  }

  // What the vendor's list says each session is doing; nothing from an agent without it.
  vendorSessions(): Promise<unknown> {
    return this.conn.request(`${this.ns}/sessions/list`, {}).catch(() => undefined);
  }

  loadSession(sessionId: string, cwd: string): Promise<unknown> {
    return this.conn.request(AcpMethod.sessionLoad, { sessionId, cwd, mcpServers: [] }, SESSION_TIMEOUT);
  }

  async newSession(cwd: string): Promise<{ sessionId: string; answer: unknown }> {
    const answer = await this.conn.request(AcpMethod.sessionNew, { cwd, mcpServers: [] }, SESSION_TIMEOUT);
    const sessionId = isRecord(answer) ? asText(answer.sessionId) : "";
    if (!sessionId) throw new Error(NO_SESSION_ID);
    return { sessionId, answer };
  }

  // A turn may run for hours: its answer is awaited without a time limit.
  prompt(sessionId: string, text: string): Promise<unknown> {
    return this.conn.request(AcpMethod.sessionPrompt, { sessionId, prompt: [{ type: "text", text }] }, 0);
  }

  cancel(sessionId: string): void {
    this.conn.notify(AcpMethod.sessionCancel, { sessionId });
  }

  choose(sessionId: string, field: ChoiceField, value: string): Promise<unknown> {
    return this.conn.request(CHOICE_METHODS[field], { sessionId, [field]: value });
  }

  // A permission answered with an option, or cancelled without one.
  answerPermission(id: RpcId, optionId: string | null): void {
    this.conn.respond(id, { outcome: optionId !== null ? { outcome: "selected", optionId } : { outcome: "cancelled" } });
  }

  refuse(id: RpcId): void {
    this.conn.respondError(id, METHOD_NOT_FOUND, UNSUPPORTED_REQUEST);
  }

  private notification(method: string, params: unknown): void {
    const p = isRecord(params) ? params : {};
    if (this.updateMethods.has(method)) this.events.onSessionUpdate(asText(p.sessionId), p.update);
    else if (method === `${this.ns}/sessions/changed`) this.events.onSessionsChanged(p);
    else if (method === `${this.ns}/queue/changed`) this.events.onQueueChanged(p);
  }
}
