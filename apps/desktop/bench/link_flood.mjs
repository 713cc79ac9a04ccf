// Floods of live updates into the Link workspace in the shell's main window (WebKitGTK): the
// workspace page is bundled from its test-only entry into the window, with a WebSocket to a local
// agent as its transport, which sends 20,000 and 100,000 session updates as fast as the socket
// takes them, of two shapes: a busy agent's mixed turns, and one paragraph. WebKitGTK has no Long
// Tasks API: the page notes the gaps between its animation frames. For each flood: how long after
// the last update arrived the page showed it (goal ≤ 500 ms), the longest frame gap while it came
// and over the turn's end (goal < 100 ms), and the main web process's memory before the flood,
// after it, and once the flooded session's page is closed (its lowest over 30 s; goal: within 50 MB
// of the start).
// Not a test: it prints figures. Run: bash scripts/netns-run.sh node apps/desktop/bench/link_flood.mjs
// (after building the shell and the web client).
import fs from "node:fs";

import { chunks, encode, startFloodAgent, text, transportScript, turns } from "../../companion/bench/floodAgent.mjs";
import { startApp } from "../tests/e2e/app.mjs";
import { bundleEntry } from "../tests/e2e/bundle.mjs";
import { childrenOf, startDesktop, waitFor } from "../tests/e2e/desktop.mjs";
import { pageOf } from "../tests/e2e/page.mjs";

const AGENT_PORT = 5178;
const MARKER = "FIM-DA-INUNDACAO";
const COMPOSER = "Instrução para o agente em Bancada";

// The page notes each gap between animation frames longer than 20 ms ({ at, ms, count }: how
// many updates had come by its end).
const noteFrames = `window.__gaps = [];
let last = performance.now();
const tick = (t) => { if (t - last > 20) window.__gaps.push({ at: t, ms: t - last, count: window.__arrived.count }); last = t; requestAnimationFrame(tick); };
requestAnimationFrame(tick);`;

const descendants = (pid) => childrenOf(pid).flatMap((p) => [p, ...descendants(p.pid)]);
const rssMb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) / 1024;
const webProcesses = (app) => descendants(app.pid()).filter((p) => p.cmdline.some((a) => a.includes("WebKitWebProcess")));

// `node link_flood.mjs [shape [count]]` runs only those
const [onlyShape, onlyCount] = process.argv.slice(2);
const shapes = {
  mixed: (n) => turns(n - 1),
  "one paragraph": (n) => chunks(n - 1, "palavra "),
};

const agent = startFloodAgent(AGENT_PORT);
const desktop = await startDesktop({ name: "link-flood" });
const bundle = await bundleEntry("e2e/workspaceHarness.tsx");
let app;
try {
  app = await startApp(desktop);
  await app.windows();
  await app.in("main");
  const page = pageOf(app.session);
  const url = await app.session.url();
  const fmt = (n) => n.toFixed(0);

  for (const [shape, make] of Object.entries(shapes).filter(([name]) => !onlyShape || name === onlyShape)) {
    for (const n of onlyCount ? [Number(onlyCount)] : [20_000, 100_000]) {
      // a fresh page each time, the workspace of machine "Bancada" in it
      await app.session.navigate(url);
      await app.session.execute(
        `${transportScript(AGENT_PORT)}\n${noteFrames}\nhistory.replaceState(null, "", "?device=m1&name=Bancada");\n${bundle}`,
      );
      // the composer waits for the machine's connection
      const composer = await page.find("textbox", COMPOSER);
      await waitFor("the composer enabled", () => page.read(composer, "!el.disabled"));
      await page.type("textbox", COMPOSER, "começa");
      await page.click("button", "Enviar instrução");
      await page.waitForText("O agente está a trabalhar…", { timeout: 30000 });
      await app.session.execute("window.__arrived.count = 0");
      await new Promise((done) => setTimeout(done, 1000));
      const before = new Map(webProcesses(app).map((p) => [p.pid, rssMb(p.pid)]));

      const updates = make(n);
      updates.push({ sessionUpdate: "agent_message_chunk", content: text(` ${MARKER}`) });
      const session = agent.session();
      agent.flood(encode(updates, () => session));
      const shown = await waitFor(
        `${n} updates shown`,
        () =>
          app.session.execute(
            `const [marker, total] = arguments;
             const tail = [...(document.querySelector("[role=log] > div")?.children ?? [])].slice(-3);
             if (window.__arrived.count < total || !tail.some((el) => el.textContent.includes(marker))) return null;
             const { first, last } = window.__arrived, now = performance.now();
             const longest = window.__gaps.filter((g) => g.at > first).reduce((a, g) => (g.ms > a.ms ? g : a), { ms: 0, count: 0 });
             return { afterLast: now - last, at: now, longest };`,
            [MARKER, n],
          ),
        { timeout: 600000, interval: 50 },
      );
      // the process whose memory the flood grew is the main window's
      const main = [...before.keys()].reduce((a, b) => (rssMb(b) - before.get(b) > rssMb(a) - before.get(a) ? b : a));
      const flooded = rssMb(main);

      agent.endTurn();
      await page.find("button", "Enviar instrução", { timeout: 120000 });
      await new Promise((done) => setTimeout(done, 1000));
      const end = await app.session.execute(
        "return Math.max(0, ...window.__gaps.filter((g) => g.at > arguments[0]).map((g) => g.ms))",
        [shown.at],
      );

      // The web process gives freed memory back as its collector and allocator get to it: the
      // lowest of 30 s of samples, and when it came.
      await app.session.execute("window.__closeWorkspace()");
      const closedAt = Date.now();
      let closed = rssMb(main);
      let settled = 0;
      while (Date.now() - closedAt < 30000) {
        await new Promise((done) => setTimeout(done, 1000));
        const now = rssMb(main);
        if (now < closed) [closed, settled] = [now, (Date.now() - closedAt) / 1000];
      }
      console.log(
        `${shape}, ${n.toLocaleString("en")} updates: shown ${fmt(shown.afterLast)} ms after the last arrived (goal ≤ 500), ` +
          `longest frame gap ${fmt(shown.longest.ms)} ms while it came (by update ${shown.longest.count}), ${fmt(end)} ms over the turn's end (goal < 100); ` +
          `main web process ${fmt(before.get(main))} MB → ${fmt(flooded)} MB flooded → ${fmt(closed)} MB ${fmt(settled)} s after the page closed ` +
          `(goal ≤ ${fmt(before.get(main) + 50)})`,
      );
    }
  }
} finally {
  await app?.stop();
  await desktop.stop();
  agent.close();
}
