import { errorAnswer, hubNotice, loadedSession, readFrame, updateSession, withId } from './frames.js';

export const DEVICE_NOTICE = '_kalvo/link/device';
export const RESOLVED_NOTICE = '_kalvo/link/request_resolved';
export const NOT_CONNECTED = 'a máquina não está ligada ao Kalvo';
export const DROPPED = 'a máquina desligou-se antes de responder';
const HUB_ERROR = -32000;

/**
 * One machine of an account and the sockets on it: the agent's (from `kalvo link`) and any
 * number of clients'. The agent sees one peer: the clients' request ids are replaced by the
 * hub's own and given back on the answers, and the agent's requests go to every client
 * under ids of the hub, so that ids never collide between clients nor across reconnections
 * of the agent. The first answer to an agent's request wins; the other clients are told.
 */
export class Machine {
  constructor(id, { maxBufferedBytes }) {
    this.id = id;
    this.info = { name: id, platform: null, version: null, cwd: null };
    this.firstSeen = Date.now();
    this.lastSeen = this.firstSeen;
    this.agent = null;
    this.held = false;
    this.clients = new Set();
    this.maxBufferedBytes = maxBufferedBytes;
    this.nextId = 1;
    /** hub id → a client's request waiting at the agent: {client, id, load}. */
    this.calls = new Map();
    /** hub id → an agent's request waiting for a client: {agentId, text}. */
    this.asks = new Map();
  }

  get online() {
    return this.agent !== null && !this.held;
  }

  record() {
    return {
      id: this.id,
      ...this.info,
      firstSeen: this.firstSeen,
      lastSeen: this.online ? Date.now() : this.lastSeen,
      online: this.online,
      clients: this.clients.size,
    };
  }

  attachAgent(ws, info) {
    const previous = this.agent;
    if (previous) {
      this.detachAgent();
      previous.close(4000, 'substituída por outra ligação');
    }
    this.agent = ws;
    this.info = info;
    this.lastSeen = Date.now();
    ws.on('message', (data, isBinary) => {
      if (!isBinary && this.agent === ws && !this.held) this.fromAgent(data.toString());
    });
    ws.on('close', () => {
      if (this.agent === ws) this.detachAgent();
    });
    this.changed();
  }

  addClient(ws) {
    this.clients.add(ws);
    ws.on('message', (data, isBinary) => {
      if (!isBinary) this.fromClient(ws, data.toString());
    });
    ws.on('close', () => {
      this.clients.delete(ws);
      this.changed();
    });
    this.changed();
    // Requests the agent made before this client came still wait for someone.
    for (const ask of this.asks.values()) this.deliver(ws, ask.text);
  }

  /** Takes the machine offline without dropping its agent, or brings it back. */
  hold(offline) {
    if (this.held === offline) return;
    if (offline && this.agent) {
      for (const ask of this.asks.values()) this.deliver(this.agent, errorAnswer(ask.agentId, HUB_ERROR, DROPPED));
      this.forgetPending();
    }
    this.held = offline;
    this.lastSeen = Date.now();
    this.changed();
  }

  fromClient(client, text) {
    if (text === 'ping') return this.deliver(client, 'pong');
    const frame = readFrame(text);
    if (!frame) return;
    const { msg } = frame;
    if (frame.kind === 'request') {
      if (!this.online) return this.deliver(client, errorAnswer(msg.id, HUB_ERROR, NOT_CONNECTED));
      const hubId = this.nextId++;
      this.calls.set(hubId, { client, id: msg.id, load: loadedSession(msg) });
      return this.deliver(this.agent, withId(msg, hubId));
    }
    if (!this.online) return;
    if (frame.kind === 'notification') return this.deliver(this.agent, text);
    const ask = this.asks.get(msg.id);
    if (!ask) return;
    this.asks.delete(msg.id);
    this.deliver(this.agent, withId(msg, ask.agentId));
    const resolved = hubNotice(RESOLVED_NOTICE, { id: msg.id });
    for (const other of this.clients) if (other !== client) this.deliver(other, resolved);
  }

  fromAgent(text) {
    const frame = readFrame(text);
    if (!frame) return;
    const { msg } = frame;
    if (frame.kind === 'answer') {
      const call = this.calls.get(msg.id);
      if (!call) return;
      this.calls.delete(msg.id);
      return this.deliver(call.client, withId(msg, call.id));
    }
    if (frame.kind === 'request') {
      const hubId = this.nextId++;
      const out = withId(msg, hubId);
      this.asks.set(hubId, { agentId: msg.id, text: out });
      return this.broadcast(out);
    }
    // A session's history replayed for one client's load is that client's alone.
    const sessionId = updateSession(msg);
    const loader = sessionId && this.loaderOf(sessionId);
    if (loader) return this.deliver(loader.client, text);
    this.broadcast(text);
  }

  /** Closes every socket of the machine. */
  closeAll() {
    this.agent?.terminate();
    for (const client of this.clients) client.terminate();
  }

  detachAgent() {
    this.forgetPending();
    this.agent = null;
    this.lastSeen = Date.now();
    this.changed();
  }

  /** Requests that can no longer be answered: the clients' fail, the agent's are withdrawn. */
  forgetPending() {
    for (const call of this.calls.values()) this.deliver(call.client, errorAnswer(call.id, HUB_ERROR, DROPPED));
    this.calls.clear();
    for (const hubId of this.asks.keys()) this.broadcast(hubNotice(RESOLVED_NOTICE, { id: hubId }));
    this.asks.clear();
  }

  /** The oldest load of that session still waiting for its answer. */
  loaderOf(sessionId) {
    for (const call of this.calls.values()) if (call.load === sessionId) return call;
    return null;
  }

  changed() {
    this.broadcast(hubNotice(DEVICE_NOTICE, this.record()));
  }

  broadcast(text) {
    for (const client of this.clients) this.deliver(client, text);
  }

  /** A peer that does not read is dropped rather than buffered for without end. */
  deliver(ws, text) {
    if (ws.readyState !== ws.OPEN) return;
    if (ws.bufferedAmount > this.maxBufferedBytes) return ws.terminate();
    ws.send(text);
  }
}
