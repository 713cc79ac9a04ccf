// Main screen in Chromium against the stand-in service: the render after the
// data of 200 agents and a 60-message conversation arrive, then a reply of
// 2,000 deltas (long tasks, frame intervals, desktop_state calls of a
// simulated host). Not a test: it prints figures.
// Usage (ports are fixed): npm run build && ../../scripts/netns-run.sh node bench/mainScreen.mjs [distDir] [runs]
/* global document, window, requestAnimationFrame, performance */
import { resolve } from "node:path";
import { chromium } from "playwright-core";
import { launchOptions } from "../e2e/browser.mjs";
import { keepOffline } from "../e2e/offline.mjs";
import { API, startStandIn, WEB } from "./standIn.mjs";

const here = resolve(import.meta.dirname, "..");
const dist = resolve(process.argv[2] || resolve(here, "dist"));
const runs = Number(process.argv[3] || 5);
const service = await startStandIn(dist);
const control = (path, body) =>
  fetch(`${API}/__control/${path}`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify(body ?? {}),
  });

const colors = ["amber", "mauve", "dust", "sage", "violet", "rose"];
const now = Math.floor(Date.now() / 1000);
const team = Array.from({ length: 200 }, (_, i) => ({
  id: i === 0 ? "b_chefe" : `b_${i}`,
  name: i === 0 ? "Chefe" : `Zel ${i}`,
  color: colors[i % 6],
  status: i % 17 === 5 ? "paused" : "active",
  role: i === 0 ? "chief" : "member",
  last_message: `Mensagem **${i}** com \`código\` e uma [ligação](https://exemplo.pt).`,
  last_message_at: now - i * 60,
  last_role: i % 3 ? "assistant" : "user",
  background: JSON.stringify({ running: i % 9 === 0 ? [{ focus: "Rever encomendas" }] : [], queued: 0 }),
  activity: i % 11 === 0 ? "working" : null,
}));
const longReply = (i) =>
  `## Relatório ${i}\n\nAs vendas da semana **subiram 8 %**; o _checkout_ responde em ${100 + i} ms.\n\n` +
  Array.from(
    { length: 8 },
    (_, k) => `- Ponto ${k + 1}: encomendas pendentes em ${k * 3} lojas, ver [painel](https://exemplo.pt/${k}).`,
  ).join("\n") +
  "\n\n| loja | vendas | margem |\n| --- | --- | --- |\n" +
  Array.from({ length: 6 }, (_, k) => `| Loja ${k} | ${k * 120} € | ${20 + k} % |`).join("\n") +
  "\n\n```ts\n" +
  Array.from(
    { length: 30 },
    (_, k) =>
      `export function total${k}(linhas: { preco: number; qtd: number }[]) { return linhas.reduce((s, l) => s + l.preco * l.qtd, ${k}); }`,
  ).join("\n") +
  "\n```\n\nQueres que avance já?";
const thread = Array.from({ length: 60 }, (_, i) => ({
  id: `m_${i}`,
  bot_id: "b_chefe",
  role: i % 2 ? "assistant" : "user",
  content: i % 2 ? longReply(i) : `Pedido ${i}: prepara o relatório da semana, por favor.`,
  created_at: now - (60 - i) * 300,
  steps: i % 2 ? JSON.stringify([{ id: `s${i}`, name: "ler_vendas", status: "done", input: { semana: i }, output: "ok" }]) : "[]",
  attachments: "[]",
}));

// A host object of the desktop shell that answers every command with null and counts them.
const fakeHost = `(() => {
  const calls = [];
  Object.defineProperty(window, "__calls", { value: calls });
  window.__KALVO__ = Object.freeze({
    invoke: async (cmd, args) => { calls.push(cmd); return null; },
    listen: async () => () => undefined,
  });
})();`;

// Marks when the conversation's data have arrived, and records long tasks and frames.
const probes = `(() => {
  const original = window.fetch;
  window.fetch = async (...args) => {
    const res = await original(...args);
    const url = String(args[0] && args[0].url ? args[0].url : args[0]);
    if (/\\/bots\\/[^/]+\\/messages\\?/.test(url) && (!args[1] || !args[1].method || args[1].method === "GET")) {
      const text = await res.text();
      window.__arrived = performance.now();
      return new Response(text, { status: res.status, headers: res.headers });
    }
    return res;
  };
  window.__long = [];
  new PerformanceObserver((list) => { for (const e of list.getEntries()) window.__long.push([e.startTime, e.duration]); }).observe({ type: "longtask", buffered: true });
})();`;

async function signIn(page) {
  await page.goto(`${WEB}/`);
  await page.getByLabel("Email").fill("ana@kalvo.test");
  await page.getByLabel("Palavra-passe").fill(process.env.KALVO_DEMO_PASSWORD || "kalvo-demo");
  await page.getByRole("button", { name: "Entrar" }).click();
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

const browser = await chromium.launch(launchOptions());
async function freshPage(scripted) {
  await control("reset");
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
  await keepOffline(context);
  await context.addInitScript({ content: fakeHost });
  await context.addInitScript({ content: probes });
  if (scripted) {
    await context.route(`${API}/bots`, (route) => route.fulfill({ json: { bots: team, attention: 3 } }));
    await context.route(/\/bots\/b_chefe\/messages\?/, (route) => route.fulfill({ json: { messages: thread } }));
  }
  const page = await context.newPage();
  return { context, page };
}

// 1. The render after the data arrive.
const renders = [];
for (let r = 0; r < runs; r++) {
  const { context, page } = await freshPage(true);
  await signIn(page);
  const ms = await page.evaluate(
    () =>
      new Promise((done) => {
        const times = {};
        const check = () => {
          // the screen as the user sees it: every agent listed, the thread down to its last message;
          // then the whole first window of 8 messages, its last code block highlighted
          const last = document.querySelector("[role=log] ol > li:last-child");
          const rows = document.querySelectorAll("nav[aria-label=Zels] li").length;
          const shown = window.__arrived && rows >= 200 && last?.textContent?.includes("Relatório 59");
          const whole = shown && document.querySelectorAll("[role=log] ol > li").length >= 8 && last.querySelector("code.hljs");
          // timed at the next frame, once what was found is on screen
          requestAnimationFrame(() => {
            const at = performance.now() - window.__arrived;
            if (shown) times.view ??= at;
            const long = window.__long.filter(([start]) => start >= window.__arrived).map(([, d]) => d);
            if (whole) done({ ...times, whole: at, long: Math.max(0, ...long) });
            else check();
          });
        };
        check();
      }),
  );
  renders.push(ms);
  await context.close();
}

// 2. A reply of 2,000 deltas.
const streams = [];
for (let r = 0; r < Math.min(runs, 3); r++) {
  const { context, page } = await freshPage(false);
  await signIn(page);
  const log = page.getByRole("log", { name: "Mensagens com Chefe" });
  await log.waitFor();
  await page.waitForTimeout(500);
  await control("long-next-run", { deltas: 2000 });
  const before = await page.evaluate(() => {
    window.__frames = [];
    window.__long.length = 0;
    window.__start = performance.now();
    const tick = (t) => {
      window.__frames.push(t);
      if (!window.__stopFrames) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    return window.__calls.filter((c) => c === "desktop_state").length;
  });
  await page.getByLabel("Mensagem para Chefe").fill("Escreve o relatório completo da semana");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.querySelector("[role=log]")?.getAttribute("aria-busy") === "true");
  await page.waitForFunction(() => document.querySelector("[role=log]")?.getAttribute("aria-busy") === null, null, {
    timeout: 120_000,
  });
  const figures = await page.evaluate((start) => {
    window.__stopFrames = true;
    const f = window.__frames;
    const gaps = f.slice(1).map((t, i) => t - f[i]);
    const long = window.__long.map(([at, d]) => [Math.round(at - window.__start), Math.round(d)]);
    return {
      gaps,
      long,
      end: Math.round(performance.now() - window.__start),
      calls: window.__calls.filter((c) => c === "desktop_state").length - start,
    };
  }, before);
  streams.push(figures);
  await context.close();
}
await browser.close();
service.kill("SIGTERM");

const fmt = (n) => n.toFixed(1);
console.log(`build: ${dist}`);
for (const [key, what] of [
  ["view", "render after data arrive"],
  ["whole", "until the 8 messages of the first window are drawn and highlighted"],
  ["long", "longest task in that time"],
]) {
  const ms = renders.map((r) => r[key]);
  console.log(
    `main screen, 200 agents + 60 long messages, ${what}: median ${fmt(median(ms))} ms (runs: ${ms.map(fmt).join(", ")})`,
  );
}
for (const [i, s] of streams.entries()) {
  console.log(
    `stream ${i + 1}, 2,000 deltas: frames ${s.gaps.length + 1}, p95 frame interval ${fmt(pct(s.gaps, 0.95))} ms, ` +
      `long tasks ${s.long.length} (longest ${fmt(Math.max(0, ...s.long.map(([, d]) => d)))} ms), desktop_state calls ${s.calls}` +
      (s.long.length ? ` (at ms:duration ${s.long.map(([at, d]) => `${at}:${d}`).join(" ")}; the reply ended by ${s.end})` : ""),
  );
}
