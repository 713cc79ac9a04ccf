// A flood of live updates into the Link workspace in Chromium (production build): an agent on
// a local WebSocket server sends 20,000, then 100,000 session updates as fast as the socket
// takes them, one message each, as the hub sends them (the hub socket's worker takes each as a
// task of its own and hands them to the page in batches). For each: how long after the last
// update arrived the page showed it, the longest task, and the cost per update (first arrival
// to shown, divided by the count), whose ratio between the two sizes shows whether applying an
// update costs more as the transcript grows. Then one run of 300,000 (100,000 into the open
// session, 100,000 for a session nobody opened, 100,000 into one item), after which the page
// must still take input.
// The agent stands in for a remote machine behind the hub, which does not share the user's
// cores: its messages are encoded before the clock starts, and once Chromium runs this process
// (the agent's sends and the driver) yields the cores to it, so that on two cores the figures are
// the page's and Chromium's, not the time the page waited for the sender's core.
// Not a test: it prints figures. Usage: ../../scripts/netns-run.sh node bench/linkFlood.mjs
/* global document, window, requestAnimationFrame, performance */
import { setPriority } from "node:os";
import { chunks, encode, startFloodAgent, text, transportScript, turns } from "./floodAgent.mjs";
import { workspaceBench } from "./workspacePage.mjs";

const PAGE_PORT = 5176;
const AGENT_PORT = 5177;
const bench = await workspaceBench(PAGE_PORT);
// Chromium's processes were started at the usual priority and keep it; this thread alone yields.
setPriority(19);

const agent = startFloodAgent(AGENT_PORT);
const transport = transportScript(AGENT_PORT);
const flood = (messages) => agent.flood(messages);

async function openSession() {
  const { context, page } = await bench.open(transport);
  const box = page.locator('textarea[aria-label="Instrução para o agente em Bancada"]');
  await box.fill("começa");
  await box.press("Enter");
  await page.getByText("O agente está a trabalhar…").waitFor();
  await page.evaluate(() => {
    window.__arrived.count = 0;
  });
  return { context, page, box };
}

// Waits in the page until `marker` is drawn at the end of the log; the figures of the flood.
const watch = (page, marker, total) =>
  page.evaluate(
    ({ marker, total }) =>
      new Promise((done) => {
        const look = () => {
          const column = document.querySelector("[role=log] > div");
          const tail = [...(column?.children ?? [])].slice(-3);
          if (window.__arrived.count >= total && tail.some((el) => el.textContent.includes(marker))) {
            const shown = performance.now();
            const { first, last } = window.__arrived;
            const long = window.__long.filter((t) => t.at + t.ms > first).map((t) => t.ms);
            done({
              afterLast: shown - last,
              perUpdateUs: ((shown - first) * 1000) / total,
              longest: Math.max(0, ...long),
              over50: long.filter((ms) => ms > 50).length,
              total: shown - first,
            });
          } else requestAnimationFrame(look);
        };
        look();
      }),
    { marker, total },
  );

const fmt = (n) => n.toFixed(1);
const perUpdate = {};
for (const n of [20_000, 100_000]) {
  const { context, page } = await openSession();
  const updates = turns(n - 1);
  updates.push({ sessionUpdate: "agent_message_chunk", content: text(" FIM-DA-INUNDACAO") });
  const open = agent.session();
  const messages = encode(updates, () => open);
  const seen = watch(page, "FIM-DA-INUNDACAO", n);
  flood(messages);
  const r = await seen;
  perUpdate[n] = r.perUpdateUs;
  console.log(
    `${n.toLocaleString("en")} updates, one message each: shown ${fmt(r.afterLast)} ms after the last arrived (goal ≤ 500), ` +
      `all in ${fmt(r.total)} ms, ${fmt(r.perUpdateUs)} µs per update, longest task ${fmt(r.longest)} ms, tasks over 50 ms: ${r.over50}`,
  );
  await context.close();
}
console.log(`cost per update at 100,000 / at 20,000: ${(perUpdate[100_000] / perUpdate[20_000]).toFixed(2)} (goal ≤ 1.5)`);

{
  const { context, page, box } = await openSession();
  const mixed = turns(100_000);
  const stray = chunks(100_000, "ninguém ");
  const long = chunks(99_999, "palavra ");
  long.push({ sessionUpdate: "agent_message_chunk", content: text(" FIM-DA-INUNDACAO") });
  const open = agent.session();
  const messages = encode([...mixed, ...stray, ...long], (i) => (i >= 100_000 && i < 200_000 ? "outra" : open));
  const seen = watch(page, "FIM-DA-INUNDACAO", 300_000);
  flood(messages);
  const r = await seen;
  await box.fill("ainda respondes?");
  const alive = (await box.inputValue()) === "ainda respondes?";
  console.log(
    `300,000 updates (100,000 into the session, 100,000 for another, 100,000 into one item): shown ${fmt(r.afterLast)} ms ` +
      `after the last arrived, all in ${fmt(r.total)} ms, longest task ${fmt(r.longest)} ms, tasks over 50 ms: ${r.over50}; ` +
      `the page ${alive ? "takes input" : "DOES NOT take input"}`,
  );
  await context.close();
}

await bench.close();
agent.close();
