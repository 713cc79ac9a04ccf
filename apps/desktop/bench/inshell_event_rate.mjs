// Lines per second from a flooding engine to the main page's "kalvo-agent-line" listener,
// in the real shell with its four windows open. Goal: at least 20,000 lines/s.
// Run: node apps/desktop/bench/inshell_event_rate.mjs [lines]   (after scripts/build.sh)
import path from "node:path";

import { startApp } from "../tests/e2e/app.mjs";
import { repoRoot, startDesktop, waitFor } from "../tests/e2e/desktop.mjs";
import { countLinesAndStart } from "./flood_listener.mjs";

const lines = Number(process.argv[2] ?? 200000);
const engine = path.join(repoRoot, "apps/desktop/tests/data/engines/flood.py");

const desktop = await startDesktop({ name: "event-rate" });
let app;
try {
  app = await startApp(desktop, { env: { KALVO_BIN: engine, FLOOD_LINES: String(lines) } });
  await app.windows();
  await app.in("main");
  await countLinesAndStart(app);
  const flood = await waitFor(
    `${lines} lines`,
    async () => {
      const state = await app.session.execute("return window.__flood");
      return state.count >= lines && state;
    },
    { timeout: 600000, interval: 200 },
  );
  const seconds = (flood.last - flood.start) / 1000;
  console.log(
    `${flood.count} lines of ${flood.bytes / flood.count} bytes in ${seconds.toFixed(3)} s: ${Math.round(flood.count / seconds)} lines/s (goal ≥ 20000)`,
  );
} finally {
  await app?.stop();
  await desktop.stop();
}
