// Six watched Link machines, each streaming slow turns (20 chunks, 300 ms apart) in three
// sessions at once, against the
// stand-in service and hub in Chromium: how often the side list commits per animation frame.
// The client is built with the side list wrapped in a commit counter (production React).
// Not a test: it prints figures. Usage: netns-run npm run bench:watchers [seconds]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir, loadavg } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { build, type Plugin } from "vite";
import { launchOptions } from "../e2e/browser.mjs";
import { keepOffline } from "../e2e/offline.mjs";
import { accountToken, hubPeer, linkMachine, listedDevices, type Machine } from "../e2e/linkPeers";
import { startStandIn, WEB } from "./standIn.mjs";

const SECONDS = Number(process.argv[2] || 15);
const MACHINES = 6;
const SESSIONS = 3;
const here = resolve(import.meta.dirname, "..");

// Sidebar becomes a wrapper that notes the time of each commit it takes part in.
function countSidebarCommits(): Plugin {
  return {
    name: "bench-sidebar-commits",
    enforce: "pre",
    transform(code, id) {
      if (!id.endsWith("/src/sidebar/Sidebar.tsx")) return null;
      return (
        code.replace("export function Sidebar(", "function SidebarInner(") +
        `\nimport { useLayoutEffect as useCommit } from "react";
export function Sidebar(props: Props) {
  useCommit(() => { (window as any).__sidebarCommits?.push(performance.now()); });
  return SidebarInner(props);
}\n`
      );
    },
  };
}

// vite-node runs in development; the figures are those of the shipped build
process.env.NODE_ENV = "production";
const dist = mkdtempSync(join(tmpdir(), "kalvo-bench-dist-"));
await build({
  root: here,
  configFile: resolve(here, "vite.config.ts"),
  plugins: [countSidebarCommits()],
  build: { outDir: dist, emptyOutDir: true },
  logLevel: "warn",
});

const service = await startStandIn(dist);
const machines: Machine[] = [];
const browser = await chromium.launch(launchOptions());
try {
  const token = await accountToken();
  for (let i = 1; i <= MACHINES; i++) machines.push(await linkMachine(`bench-${i}`));
  for (let i = 0; (await listedDevices(token)).filter((d) => d.online).length < MACHINES; i++) {
    if (i > 200) throw new Error("the machines did not come online");
    await new Promise((r) => setTimeout(r, 100));
  }

  const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
  await keepOffline(context);
  // a test machine has no sound card, where making an audio context costs the page dearly each time
  await context.addInitScript({
    content: `window.AudioContext = class {
      state = "running"; currentTime = 0; destination = {};
      resume() { return Promise.resolve(); }
      createGain() { return { gain: { setValueAtTime() {}, linearRampToValueAtTime() {}, exponentialRampToValueAtTime() {} }, connect: (n) => n }; }
      createOscillator() { return { frequency: {}, connect: (n) => n, start() {}, stop() {} }; }
    };`,
  });
  const page = await context.newPage();
  await page.goto(`${WEB}/`);
  await page.getByLabel("Email").fill("ana@kalvo.test");
  await page.getByLabel("Palavra-passe").fill(process.env.KALVO_DEMO_PASSWORD || "kalvo-demo");
  await page.getByRole("button", { name: "Entrar" }).click();
  await page.waitForFunction(
    (n) => document.querySelectorAll('[aria-labelledby="sidebar-machines"] li').length === n + 1,
    MACHINES,
  );
  await page.waitForTimeout(1500);
  // frames of the idle page, for comparison
  const idleFrames = await page.evaluate(
    () =>
      new Promise<number>((done) => {
        let n = 0;
        const end = performance.now() + 3000;
        const tick = () => (performance.now() < end ? (n++, requestAnimationFrame(tick)) : done(n / 3));
        requestAnimationFrame(tick);
      }),
  );

  // every machine streams turns in three sessions, started by a second client through the hub
  const peers = await Promise.all(machines.map((m) => hubPeer(token, m.id)));
  let running = true;
  const loops = peers.flatMap((peer, i) =>
    Array.from({ length: SESSIONS }, async () => {
      const session = await peer.newSession(machines[i]!.folder);
      let turns = 0;
      while (running) {
        await peer.prompt(session, `um passo lento ${turns++}`).catch(() => undefined);
      }
      return turns;
    }),
  );
  await page.evaluate(() => {
    const w = window as unknown as { __sidebarCommits: number[]; __frames: number[]; __stop: boolean };
    w.__sidebarCommits = [];
    w.__frames = [];
    (w as unknown as { __long: number[] }).__long = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) (w as unknown as { __long: number[] }).__long.push(e.duration);
    }).observe({ type: "longtask" });
    const tick = (t: number) => {
      w.__frames.push(performance.now());
      void t;
      if (!w.__stop) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const cdp = process.env.BENCH_PROFILE ? await context.newCDPSession(page) : null;
  if (cdp) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.start");
  }
  await page.waitForTimeout(SECONDS * 1000);
  if (cdp) {
    const { profile } = (await cdp.send("Profiler.stop")) as unknown as {
      profile: {
        nodes: { id: number; callFrame: { functionName: string; url: string; lineNumber: number; columnNumber: number } }[];
        samples: number[];
        timeDeltas: number[];
      };
    };
    const self = new Map<number, number>();
    profile.samples.forEach((id, i) => self.set(id, (self.get(id) ?? 0) + (profile.timeDeltas[i] ?? 0)));
    const byName = new Map<string, number>();
    for (const n of profile.nodes) {
      const key = `${n.callFrame.functionName || "(anon)"} ${n.callFrame.url.split("/").pop()}:${n.callFrame.lineNumber}:${n.callFrame.columnNumber}`;
      byName.set(key, (byName.get(key) ?? 0) + (self.get(n.id) ?? 0));
    }
    for (const [k, v] of [...byName].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log(`${(v / 1000).toFixed(0)} ms ${k}`);
  }
  const { commits, frames, waitingRows, long } = await page.evaluate(() => {
    const w = window as unknown as { __sidebarCommits: number[]; __frames: number[]; __stop: boolean };
    w.__stop = true;
    const rows = [...document.querySelectorAll('[aria-labelledby="sidebar-machines"] li')].map((li) => li.textContent ?? "");
    return {
      commits: w.__sidebarCommits,
      frames: w.__frames,
      waitingRows: rows.filter((r) => r.includes("A trabalhar")).length,
      long: (w as unknown as { __long: number[] }).__long,
    };
  });
  running = false;
  const turns = (await Promise.all(loops)).reduce((a, b) => a + b, 0);
  peers.forEach((p) => p.close());
  await context.close();

  // commits between two frame callbacks belong to the later frame
  const perFrame = new Map<number, number>();
  let f = 0;
  for (const t of commits) {
    while (f < frames.length && frames[f]! < t) f++;
    perFrame.set(f, (perFrame.get(f) ?? 0) + 1);
  }
  const counts = [...perFrame.values()];
  const over = counts.filter((c) => c > 1).length;
  console.log(
    `${MACHINES} watched machines × ${SESSIONS} sessions streaming for ${SECONDS} s: ${turns} turns, ${frames.length} frames, ` +
      `${commits.length} side-list commits, at most ${Math.max(0, ...counts)} in one frame, ${over} frames with more than one; ` +
      `rows working at the end: ${waitingRows}`,
  );
  console.log(
    `frames per second: ${(frames.length / SECONDS).toFixed(1)} streaming, ${idleFrames.toFixed(1)} idle; ` +
      `long tasks ${long.length} (${long.reduce((a, b) => a + b, 0).toFixed(0)} ms in all)`,
  );
  console.log(
    `load average ${loadavg()
      .map((l) => l.toFixed(2))
      .join(", ")}`,
  );
} finally {
  await browser.close();
  machines.forEach((m) => m.stop());
  service.kill("SIGTERM");
  if (!process.env.BENCH_PROFILE) rmSync(dist, { recursive: true, force: true });
  else console.log(`build kept in ${dist}`);
}
