// The Link workspace in Chromium, production build, with a scripted agent in the page:
// opening a session whose 600 items are in the transcript cache (click to the frame that
// shows them, the agent's own load held back), then 5,000 session updates streamed into the
// open session (frame intervals and long tasks). Not a test: it prints figures.
// Usage (port 5174 is fixed): ../../scripts/netns-run.sh node bench/linkWorkspace.mjs [runs]
/* global document, window, requestAnimationFrame, requestIdleCallback, performance, setTimeout */
import { workspaceBench } from "./workspacePage.mjs";

const runs = Number(process.argv[2] || 5);
const PORT = 5174;

// 1. The test page built like the app: minified, React in production mode.
const bench = await workspaceBench(PORT);

// 2. The agent, in the page: answers the client's requests and streams on demand.
const agent = `(() => {
  const loadDelay = { s1: 60000 };
  let channel;
  const reply = (id, result) => channel.onmessage?.(JSON.stringify({ jsonrpc: "2.0", id, result }));
  const notify = (method, params) => channel.onmessage?.(JSON.stringify({ jsonrpc: "2.0", method, params }));
  const sessions = [
    { sessionId: "s1", title: "Sessão longa", cwd: "/home/u/loja", updatedAt: new Date().toISOString() },
    { sessionId: "s2", title: "Sessão viva", cwd: "/home/u/loja", updatedAt: new Date(Date.now() - 60000).toISOString() },
  ];
  const answer = (m) => {
    if (m.method === "initialize") return reply(m.id, { agentCapabilities: { loadSession: true, sessionCapabilities: { list: {} } }, _meta: { hostname: "bancada", currentWorkingDirectory: "/home/u/loja" } });
    if (m.method === "session/list") return reply(m.id, { sessions });
    if (m.method === "session/load") return setTimeout(() => reply(m.id, {}), loadDelay[m.params.sessionId] ?? 0);
    if (m.id !== undefined) reply(m.id, {});
  };
  window.__transport = {
    viaHub: false,
    keepAlive: false,
    open: async () => {
      channel = { onmessage: null, onclose: null, close() {}, send: (text) => queueMicrotask(() => answer(JSON.parse(text))) };
      return channel;
    },
  };
  window.__stream = (updates, perTick, every) =>
    new Promise((done) => {
      let i = 0;
      const tick = () => {
        for (let k = 0; k < perTick && i < updates.length; k++, i++) notify("session/update", { sessionId: "s2", update: updates[i] });
        if (i < updates.length) setTimeout(tick, every);
        else done();
      };
      tick();
    });
})();`;

// 600 remembered items of every kind, as the cache keeps them.
function cachedItems() {
  const items = [];
  for (let i = 0; items.length < 600; i++) {
    items.push({ kind: "user", id: `u${i}`, text: `Pedido ${i}: revê o checkout e corre os testes.` });
    items.push({ kind: "thought", id: `th${i}`, text: "Vou ler o código primeiro.\nDepois corro os testes." });
    items.push({
      kind: "tool",
      id: `t${i}a`,
      title: "Ler `src/checkout.ts`",
      toolKind: "read",
      status: "completed",
      output: "export function total() {}\n".repeat(20),
      diffs: [],
      command: null,
    });
    items.push({
      kind: "tool",
      id: `t${i}b`,
      title: "Terminal",
      toolKind: "execute",
      status: "completed",
      output: "✔ 42 testes passaram",
      diffs: [],
      command: "npm test",
    });
    items.push({
      kind: "tool",
      id: `t${i}c`,
      title: "Editar src/checkout.ts",
      toolKind: "edit",
      status: "completed",
      output: "",
      diffs: [{ path: "src/checkout.ts", oldText: "const a = 1;\n", newText: "const a = 2;\nconst b = 3;\n" }],
      command: null,
    });
    items.push({
      kind: "plan",
      id: `p${i}`,
      entries: [
        { content: "Ler", status: "completed" },
        { content: "Testar", status: "in_progress" },
      ],
    });
    items.push({
      kind: "agent",
      id: `a${i}`,
      text: `## Passo ${i}\n\nO _checkout_ responde em **${100 + i} ms**; mudei \`a\` para 2.\n\n- ponto um\n- ponto dois\n\n\`\`\`ts\nexport const a = ${i};\n\`\`\`\n`,
    });
  }
  return items.slice(0, 600);
}

// 5,000 updates of a live turn: reasoning, tool calls with output, answer text, plans.
function liveUpdates() {
  const text = (t) => ({ type: "text", text: t });
  const updates = [];
  for (let turn = 0; updates.length < 5000; turn++) {
    for (let k = 0; k < 10; k++) updates.push({ sessionUpdate: "agent_thought_chunk", content: text(`penso ${k} `) });
    updates.push({
      sessionUpdate: "plan",
      entries: [
        { content: `Passo ${turn}`, status: "in_progress" },
        { content: "Responder", status: "pending" },
      ],
    });
    const id = `live-${turn}`;
    updates.push({
      sessionUpdate: "tool_call",
      toolCallId: id,
      title: "Terminal",
      kind: "execute",
      status: "in_progress",
      rawInput: { command: "npm test" },
    });
    for (let k = 0; k < 5; k++)
      updates.push({
        sessionUpdate: "tool_call_update",
        toolCallId: id,
        content: [{ type: "content", content: text(`linha ${k}\n`.repeat(k + 1)) }],
      });
    updates.push({ sessionUpdate: "tool_call_update", toolCallId: id, status: "completed" });
    for (let k = 0; k < 80; k++)
      updates.push({
        sessionUpdate: "agent_message_chunk",
        content: text(k % 16 === 15 ? "\n\n- item **forte**\n" : `palavra${k} `),
      });
  }
  return updates.slice(0, 5000);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

async function freshPage() {
  const { context, page } = await bench.open(agent);
  await page.getByRole("button", { name: /Sessão longa/ }).waitFor();
  return { context, page };
}

// Two clicks per run, each in a fresh page: one as soon as the row shows, while the page's
// warm-ups may still be under way (the scripted agent answers at once, no network between),
// and one once the page has nothing left to do, as a person's click would come after reading
// the list. The goal is the second; the first is the worst case.
const settled = () =>
  new Promise((done) => {
    const until = performance.now() + 3000;
    const look = () => requestIdleCallback((idle) => (idle.timeRemaining() >= 45 || performance.now() > until ? done() : look()));
    look();
  });
const IDLE = "once the page is idle";
const opens = { "as soon as its row shows": [], [IDLE]: [] };
for (let r = 0; r < runs; r++) {
  for (const [when, times] of Object.entries(opens)) {
    const { context, page } = await freshPage();
    await page.evaluate(
      (items) =>
        window.__linkCache.put("m1:s1", {
          id: "s1",
          title: "Sessão longa",
          cwd: "/home/u/loja",
          items,
          running: false,
          models: [],
          modes: [],
          modelId: null,
          modeId: null,
          commands: [],
        }),
      cachedItems(),
    );
    if (when === IDLE) await page.evaluate(settled);
    const ms = await page.evaluate(
      () =>
        new Promise((done) => {
          const row = [...document.querySelectorAll("nav button")].find((b) => b.textContent.includes("Sessão longa"));
          const start = performance.now();
          row.click();
          const check = () => {
            const log = document.querySelector("[role=log][aria-label='Sessão longa']");
            if (log?.textContent.includes("Passo 84") && log.textContent.includes("A sincronizar com a máquina…"))
              requestAnimationFrame(() => done(performance.now() - start));
            else requestAnimationFrame(check);
          };
          check();
        }),
    );
    times.push(ms);
    await context.close();
  }
}

const streams = [];
for (let r = 0; r < Math.min(runs, 3); r++) {
  const { context, page } = await freshPage();
  await page.getByRole("button", { name: /Sessão viva/ }).click();
  await page.getByText("Sessão nova em loja. Diz ao agente o que precisas.").waitFor();
  // Handed over before the clock starts: taking in 5,000 updates as one
  // argument is a long task of the benchmark's own, not of the page.
  await page.evaluate((updates) => {
    window.__updates = updates;
  }, liveUpdates());
  await page.waitForTimeout(300);
  const figures = await page.evaluate(async () => {
    const frames = [];
    let stop = false;
    const tick = (t) => {
      frames.push(t);
      if (!stop) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    const start = performance.now();
    // five updates every 5 ms: a fast agent, about a thousand a second
    await window.__stream(window.__updates, 5, 5);
    await new Promise((done) => setTimeout(done, 300));
    stop = true;
    const gaps = frames.slice(1).map((t, i) => t - frames[i]);
    const groups = document.querySelector("[role=log]").querySelectorAll(".tool-steps").length;
    // every task still running when the stream starts counts, the handover's done before
    const long = window.__long.filter((task) => task.at + task.ms > start).map((task) => task.ms);
    return { gaps, long, ms: performance.now() - start, groups };
  });
  streams.push(figures);
  await context.close();
}
await bench.close();

const fmt = (n) => n.toFixed(1);
for (const [when, times] of Object.entries(opens))
  console.log(
    `open a session of 600 cached items, clicked ${when}, click to shown: median ${fmt(median(times))} ms, ` +
      `slowest ${fmt(Math.max(...times))} ms (runs: ${times.map(fmt).join(", ")})`,
  );
for (const [i, s] of streams.entries()) {
  console.log(
    `stream ${i + 1}, 5,000 updates in ${fmt(s.ms)} ms: frames ${s.gaps.length + 1}, p95 frame interval ${fmt(pct(s.gaps, 0.95))} ms, ` +
      `long tasks ${s.long.length} (longest ${fmt(Math.max(0, ...s.long))} ms), tool groups drawn ${s.groups}`,
  );
}
