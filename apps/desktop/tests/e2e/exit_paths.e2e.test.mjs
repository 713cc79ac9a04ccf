// The ways the app ends besides a quit: a closed terminal (SIGHUP) and a display that goes away
// both take the exit step, so the engine is ended and the single-instance socket removed.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { childrenOf, processExists, socketIdentity, standInEngine, waitFor } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

// Starts the engine from the main page; the app's pid and the engine's.
async function startEngine(app) {
  assert.deepEqual(await app.invoke("main", "agent_start"), { ok: null });
  const appPid = app.pid();
  assert.ok(appPid, "the app process");
  const engine = await waitFor("the engine", () =>
    childrenOf(appPid).find((p) => p.cmdline.some((arg) => arg === standInEngine)),
  );
  return { appPid, engine };
}

async function endedThroughTheExitStep(app, desktop, { appPid, engine }) {
  await waitFor("the app to end", () => !childrenOf(app.driver.child.pid).some((p) => p.pid === appPid && p.state !== "Z"));
  await waitFor("the engine gone", () => !processExists(engine.pid), { timeout: 5000 });
  assert.equal(socketIdentity(desktop.socketPath), null, "the single-instance socket is removed");
}

const ENDS = [
  { what: "a closed terminal", name: "hangup", how: "SIGHUP", end: ({ appPid }) => process.kill(appPid, "SIGHUP") },
  {
    what: "a display that goes away",
    name: "lost-display",
    how: "the X server killed",
    end: (_, desktop) => desktop.xServer.kill("SIGKILL"),
    line: "kalvo: a ligação ao ecrã (X11) perdeu-se\n",
  },
];

for (const { what, name, how, end, line } of ENDS) {
  describe(what, () => {
    let desktop;
    let app;
    shellSuite({ desktop: { name } }, (shell) => ({ desktop, app } = shell));

    test(`${how} ends the app through its exit step`, async () => {
      const started = await startEngine(app);
      assert.notEqual(socketIdentity(desktop.socketPath), null, "the app listens");
      end(started, desktop);
      await endedThroughTheExitStep(app, desktop, started);
      if (line) assert.ok(app.driver.log().includes(line), app.driver.log());
    });
  });
}
