// The agent of the flood benchmarks (in Chromium and in the shell's web view): a local WebSocket
// server that answers what the client asks and floods on demand, the page's transport that
// reaches it, and the two shapes of flood: a busy agent's mixed turns and one paragraph.
import { WebSocketServer } from "ws";

// The page's transport: the hub's own socket (off the page's thread where workers exist) to the
// agent, noting when each message came before the page's handler takes it.
export const transportScript = (port) => `(() => {
  window.__arrived = { count: 0, first: 0, last: 0 };
  window.__transport = {
    viaHub: false,
    keepAlive: false,
    open: async () => {
      const socket = await window.__openLinkSocket("ws://127.0.0.1:${port}");
      let handler = null;
      return {
        send: (t) => socket.send(t),
        close: () => socket.close(),
        get onclose() { return socket.onclose; },
        set onclose(h) { socket.onclose = h; },
        get onmessage() { return handler; },
        set onmessage(h) {
          handler = h;
          socket.onmessage = h && ((t) => {
            const a = window.__arrived;
            a.last = performance.now();
            if (a.count++ === 0) a.first = a.last;
            h(t);
          });
        },
      };
    },
  };
})();`;

// Each session/new makes a session of its own; a prompt stays unanswered until `endTurn`.
export function startFloodAgent(port) {
  const wss = new WebSocketServer({ port, host: "127.0.0.1" });
  let client = null;
  let prompt = null;
  let sessions = 0;
  wss.on("connection", (socket) => {
    client = socket;
    socket.on("message", (data) => {
      const m = JSON.parse(String(data));
      if (m.id === undefined) return;
      const result =
        m.method === "initialize"
          ? {
              agentCapabilities: { loadSession: true, sessionCapabilities: { list: {} } },
              _meta: { hostname: "bancada", currentWorkingDirectory: "/home/u/loja" },
            }
          : m.method === "session/list"
            ? { sessions: [] }
            : m.method === "session/new"
              ? { sessionId: `s${++sessions}` }
              : m.method === "session/prompt"
                ? null
                : {};
      if (result === null) prompt = m.id;
      else socket.send(JSON.stringify({ jsonrpc: "2.0", id: m.id, result }));
    });
  });
  return {
    session: () => `s${sessions}`,
    flood(messages) {
      for (const message of messages) client.send(message);
    },
    endTurn() {
      client.send(JSON.stringify({ jsonrpc: "2.0", id: prompt, result: { stopReason: "end_turn" } }));
    },
    close: () => wss.close(),
  };
}

export const text = (t) => ({ type: "text", text: t });

// A busy agent's turns: reasoning, a plan, a command with output, then the answer in chunks.
export function turns(n) {
  const out = [];
  for (let turn = 0; out.length < n; turn++) {
    for (let k = 0; k < 5; k++) out.push({ sessionUpdate: "agent_thought_chunk", content: text(`penso ${k} `) });
    out.push({ sessionUpdate: "plan", entries: [{ content: `Passo ${turn}`, status: "in_progress" }, { content: "Responder" }] });
    const id = `t${turn}`;
    out.push({
      sessionUpdate: "tool_call",
      toolCallId: id,
      title: "Terminal",
      kind: "execute",
      status: "in_progress",
      rawInput: { command: "npm test" },
    });
    for (let k = 0; k < 3; k++)
      out.push({
        sessionUpdate: "tool_call_update",
        toolCallId: id,
        content: [{ type: "content", content: text(`\x1b[32mok\x1b[0m ${k}\n`) }],
      });
    out.push({ sessionUpdate: "tool_call_update", toolCallId: id, status: "completed" });
    for (let k = 0; k < 40; k++) out.push({ sessionUpdate: "agent_message_chunk", content: text(`palavra${k} `) });
  }
  return out.slice(0, n);
}

export const chunks = (n, word) =>
  Array.from({ length: n }, () => ({ sessionUpdate: "agent_message_chunk", content: text(word) }));

export const encode = (updates, sessionOf) =>
  updates.map((update, i) =>
    JSON.stringify({ jsonrpc: "2.0", method: "session/update", params: { sessionId: sessionOf(i), update } }),
  );
