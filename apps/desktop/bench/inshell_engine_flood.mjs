// A yes-like engine (100-byte lines at full speed) into a listening main page, in the real
// shell with its four windows, for 30 s: lines/s delivered, the whole app's RSS (shell, web and
// network processes) above idle at its highest, the slowest answer of a page command meanwhile,
// then how long agent_stop and SIGTERM take. Goals: memory under 200 MB above idle, every
// answer within 200 ms, agent_stop within 1 s.
// Run: node apps/desktop/bench/inshell_engine_flood.mjs [seconds]   (after scripts/build.sh)
import fs from "node:fs";
import path from "node:path";

import { startApp } from "../tests/e2e/app.mjs";
import { repoRoot, startDesktop, waitFor } from "../tests/e2e/desktop.mjs";
import { countLinesAndStart } from "./flood_listener.mjs";

const seconds = Number(process.argv[2] ?? 30);
const engine = path.join(repoRoot, "apps/desktop/tests/data/engines/yes.sh");

// The process and all its descendants.
function tree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) {
    try {
      for (const task of fs.readdirSync(`/proc/${all[i]}/task`)) {
        const children = fs.readFileSync(`/proc/${all[i]}/task/${task}/children`, "utf8").trim();
        if (children) all.push(...children.split(/\s+/).map(Number));
      }
    } catch {
      // the process or a task ended meanwhile
    }
  }
  return all;
}

// The highest RSS seen of each kind of process, in MB.
const highestOf = {};

// RSS in MB of the app's tree, the engine's processes left out.
function appRss(pid) {
  let kb = 0;
  for (const p of tree(pid)) {
    try {
      const status = fs.readFileSync(`/proc/${p}/status`, "utf8");
      const name = /^Name:\s+(.*)$/m.exec(status)?.[1] ?? "";
      if (name === "yes" || name === "yes.sh") continue;
      const rss = Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0);
      highestOf[name] = Math.max(highestOf[name] ?? 0, rss / 1024);
      kb += rss;
    } catch {
      // the process ended meanwhile
    }
  }
  return kb / 1024;
}

const desktop = await startDesktop({ name: "engine-flood-bench" });
let app;
try {
  app = await startApp(desktop, { env: { KALVO_BIN: engine } });
  await app.windows();
  await app.in("main");
  const pid = app.pid();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const idle = appRss(pid);

  await countLinesAndStart(app);

  let highest = idle;
  let slowest = 0;
  let answers = 0;
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    highest = Math.max(highest, appRss(pid));
    const took = await app.session.executeAsync(
      `const done = arguments[0];
       const t = performance.now();
       window.__KALVO__.invoke('system_info').then(() => done(performance.now() - t), (e) => done(String(e)));`,
    );
    if (typeof took !== "number") throw new Error(`system_info: ${took}`);
    slowest = Math.max(slowest, took);
    answers += 1;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const flood = await app.session.execute("return window.__flood");
  const stop = await app.session.executeAsync(
    `const done = arguments[0];
     const t = performance.now();
     window.__KALVO__.invoke('agent_stop').then(() => done(performance.now() - t), (e) => done(String(e)));`,
  );
  highest = Math.max(highest, appRss(pid));
  const rate = flood.count / ((flood.last - flood.start) / 1000);
  console.log(
    `${flood.count} lines of ${((flood.bytes + flood.count) / flood.count).toFixed(0)} bytes in ${seconds} s: ${Math.round(rate)} lines/s`,
  );
  console.log(
    `app RSS: idle ${idle.toFixed(0)} MB, highest ${highest.toFixed(0)} MB, ${(highest - idle).toFixed(0)} MB above idle (goal < 200)`,
  );
  console.log(
    `  highest by process: ${Object.entries(highestOf)
      .map(([n, mb]) => `${n} ${mb.toFixed(0)} MB`)
      .join(", ")}`,
  );
  console.log(`page command: slowest answer of ${answers} ${slowest.toFixed(0)} ms (goal ≤ 200)`);
  console.log(`agent_stop answered in ${typeof stop === "number" ? stop.toFixed(0) : stop} ms (goal ≤ 1000)`);

  // SIGTERM under a flood: a second engine floods again first.
  await app.invoke("main", "agent_start");
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const t = Date.now();
  process.kill(pid, "SIGTERM");
  await waitFor(
    "the app to end",
    () => !fs.existsSync(`/proc/${pid}`) || /State:\s+Z/.test(fs.readFileSync(`/proc/${pid}/status`, "utf8")),
    { timeout: 10000, interval: 20 },
  );
  console.log(`SIGTERM under the flood ended the app in ${Date.now() - t} ms`);
} finally {
  await app?.stop().catch(() => {});
  await desktop.stop();
}
