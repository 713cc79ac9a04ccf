// Main-thread cost of a session's transcript: replaying a 5,000-update history
// and applying 10,000 live chunks to a 600-item transcript, each through the
// whole road (text frame → connection → manager → reducer), and the reducer's
// share of it. Usage: npm run bench:link
import { LinkSessionManager, type SessionStore } from "../src/link/protocol/sessionManager";
import type { LinkChannel, LinkTransport } from "../src/link/protocol/linkConnection";
import type { LinkDevice } from "./linkBenchTypes";
import { applyLive, applyLiveAll, newRebuild, newView, replayUpdate, type Update } from "../src/link/protocol/transcript";

const RUNS = 15;
const store: SessionStore = {
  get: async () => null,
  put: async () => undefined,
  kept: async () => new Map(),
  forget: async () => undefined,
};

function historyUpdates(n: number): Update[] {
  const out: Update[] = [];
  for (let i = 0; out.length < n; i++) {
    const t = `t${i}`;
    out.push({ sessionUpdate: "user_message_chunk", content: { type: "text", text: `pedido ${i}` } });
    out.push({ sessionUpdate: "agent_thought_chunk", content: { type: "text", text: "penso " } });
    out.push({
      sessionUpdate: "plan",
      entries: [
        { content: "Ler", status: "in_progress" },
        { content: "Responder", status: "pending" },
      ],
    });
    out.push({
      sessionUpdate: "tool_call",
      toolCallId: t,
      title: "Terminal",
      kind: "execute",
      status: "in_progress",
      rawInput: { command: "npm test" },
    });
    out.push({
      sessionUpdate: "tool_call_update",
      toolCallId: t,
      status: "completed",
      content: [{ type: "content", content: { type: "text", text: "\x1b[32mok\x1b[0m 12 testes" } }],
    });
    for (let k = 0; k < 5; k++)
      out.push({ sessionUpdate: "agent_message_chunk", content: { type: "text", text: `parte ${k} da resposta ` } });
  }
  return out.slice(0, n);
}

function liveChunks(n: number): Update[] {
  return Array.from({ length: n }, (_, i) => ({
    sessionUpdate: i % 20 === 19 ? "agent_thought_chunk" : "agent_message_chunk",
    content: { type: "text", text: `palavra${i} ` },
  }));
}

const frame = (payload: Update) =>
  JSON.stringify({ jsonrpc: "2.0", method: "session/update", params: { sessionId: "s1", update: payload } });

// A manager on an in-process channel; the test plays the agent.
async function managerWithChannel() {
  let channel!: LinkChannel;
  const sent: string[] = [];
  const transport: LinkTransport = {
    viaHub: false,
    keepAlive: false,
    open: async () => (channel = { send: (t) => void sent.push(t), close: () => undefined, onmessage: null, onclose: null }),
  };
  let notifications = 0;
  const frames: (() => void)[] = [];
  const manager = new LinkSessionManager(transport, { id: "m" } as LinkDevice, {
    cache: store,
    frame: (run) => void frames.push(run),
  });
  manager.subscribe(() => (notifications += 1));
  manager.start();
  await new Promise((r) => setTimeout(r, 0));
  const flushFrames = () => frames.splice(0).forEach((run) => run());
  const receive = (text: string) => channel.onmessage?.(text);
  // Answers the last request sent with the given method.
  const answer = (method: string, result: unknown) => {
    const id = sent.map((t) => JSON.parse(t)).findLast((m) => m.method === method)?.id;
    receive(JSON.stringify({ jsonrpc: "2.0", id, result }));
  };
  // an agent that replays sessions, as ours does
  answer("initialize", { agentCapabilities: { loadSession: true } });
  await new Promise((r) => setTimeout(r, 0));
  return { manager, receive, answer, flushFrames, notifications: () => notifications };
}

const median = (xs: number[]) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;

async function replayRun(updates: Update[]) {
  const m = await managerWithChannel();
  const lines = updates.map(frame);
  const opened = m.manager.openSession("s1");
  const t0 = performance.now();
  for (const line of lines) m.receive(line);
  m.answer("session/load", {});
  await opened;
  m.flushFrames();
  const ms = performance.now() - t0;
  m.manager.dispose();
  return { ms, items: m.manager.getSnapshot().active!.items.length, notifications: m.notifications() };
}

async function liveRun(chunks: Update[]) {
  const m = await managerWithChannel();
  const opened = m.manager.openSession("s1");
  for (let i = 0; i < 600; i++)
    m.receive(
      frame({ sessionUpdate: i % 2 ? "agent_message_chunk" : "user_message_chunk", content: { type: "text", text: `#${i}` } }),
    );
  m.answer("session/load", {});
  await opened;
  await new Promise((r) => setTimeout(r, 60)); // the opening's wait for the cache is over
  m.flushFrames();
  const before = m.notifications();
  const lines = chunks.map(frame);
  const t0 = performance.now();
  for (const line of lines) m.receive(line);
  m.flushFrames(); // the frame that applies the run and shows it
  const ms = performance.now() - t0;
  m.manager.dispose();
  return { ms, items: m.manager.getSnapshot().active!.items.length, notifications: m.notifications() - before };
}

function reducerReplay(updates: Update[]) {
  const t0 = performance.now();
  const rebuild = newRebuild();
  for (const u of updates) replayUpdate(rebuild, u, () => undefined);
  return performance.now() - t0;
}

function reducerLive(chunks: Update[]) {
  let view = newView("s1", "/w", null);
  for (let i = 0; i < 600; i++)
    view = applyLive(
      view,
      { sessionUpdate: i % 2 ? "agent_message_chunk" : "user_message_chunk", content: { type: "text", text: `#${i}` } },
      () => undefined,
    );
  const t0 = performance.now();
  applyLiveAll(view, chunks, () => undefined);
  return performance.now() - t0;
}

async function measure(
  name: string,
  run: () => Promise<{ ms: number; items: number; notifications: number }>,
  reducer: () => number,
) {
  const whole: number[] = [];
  const alone: number[] = [];
  let last = { ms: 0, items: 0, notifications: 0 };
  for (let i = 0; i < RUNS; i++) {
    last = await run();
    whole.push(last.ms);
    alone.push(reducer());
  }
  const w = median(whole);
  const r = median(alone);
  console.log(
    `${name}: ${w.toFixed(1)} ms (limit 100), reducer ${r.toFixed(1)} ms = ${Math.round((100 * r) / w)} %, ` +
      `${last.items} items, listeners called ${last.notifications} time(s) for the burst`,
  );
}

const history = historyUpdates(5_000);
const chunks = liveChunks(10_000);
await measure(
  "replay of 5,000 updates",
  () => replayRun(history),
  () => reducerReplay(history),
);
await measure(
  "10,000 live chunks on 600 items",
  () => liveRun(chunks),
  () => reducerLive(chunks),
);
