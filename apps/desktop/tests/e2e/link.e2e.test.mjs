// The Link modules in the real shell: a test-only entry, bundled here and run in the main
// window through WebDriver, drives the session manager over the local engine transport.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { bundleEntry } from "./bundle.mjs";
import { childrenOf, standInEngine, waitFor } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

describe("Link over the local engine in the shell", () => {
  let desktop;
  let app;
  const state = async () => JSON.parse(await app.session.execute("return JSON.stringify(window.__linkHarness.state())"));
  const harness = (expr) => app.session.execute(`const h = window.__linkHarness; return ${expr};`);
  const until = (what, test, timeout = 20000) =>
    waitFor(
      what,
      async () => {
        const s = await state();
        return test(s) ? s : null;
      },
      { timeout },
    );
  const engines = () => childrenOf(app.pid()).filter((p) => p.cmdline.includes(standInEngine) && p.state !== "Z");

  shellSuite({ desktop: { name: "link" } }, async (shell) => {
    ({ desktop, app } = shell);
    await app.in("main");
    await app.session.execute(await bundleEntry("e2e/linkHarness.ts"));
  });

  test("the local transport opens, initialize and session/new answer, and a prompt streams its updates", async () => {
    const online = await until("online and listed", (s) => s.status === "online" && s.sessionsLoaded);
    assert.equal(online.agent.cwd, desktop.dirs.home);
    assert.equal(engines().length, 1, "the first open started the engine");

    const id = await app.session.executeAsync("const done = arguments[0]; window.__linkHarness.manager.newSession().then(done);");
    assert.equal(typeof id, "string");
    await app.session.execute('window.__linkHarness.manager.send("olá, resume o projeto")');
    const done = await until("the turn", (s) => s.active?.items.some((i) => i.kind === "agent") && !s.active.running);
    const kinds = new Set(done.active.items.map((i) => i.kind));
    for (const kind of ["user", "thought", "plan", "tool", "agent"]) assert.ok(kinds.has(kind), `${kind} in ${[...kinds]}`);
    assert.equal(done.active.id, id);
  });

  test("the replay of a long history: lines per second from the agent to the reducer", async () => {
    for (let i = 0; i < 6; i++) {
      await app.session.execute(`window.__linkHarness.manager.send("passo ${i}")`);
      await until(`turn ${i}`, (s) => !s.active.running && s.active.items.filter((x) => x.kind === "user").length === i + 2);
    }
    const id = (await state()).active.id;
    await app.session.executeAsync("const done = arguments[0]; window.__linkHarness.manager.newSession().then(done);");
    const result = await app.session.executeAsync(
      `const [id, done] = arguments; const h = window.__linkHarness;
       const lines = h.lines, t0 = performance.now();
       h.manager.openSession(id).then(() => done({ lines: h.lines - lines, ms: performance.now() - t0, items: h.state().active.items.length }));`,
      [id],
    );
    assert.ok(result.items > 50, JSON.stringify(result));
    console.log(
      `replay through the shell: ${result.lines} lines in ${result.ms.toFixed(0)} ms = ${Math.round((result.lines * 1000) / result.ms)} lines/s`,
    );
  });

  // Each agent_start after an exit starts a new engine process, seen in /proc as the app's child.
  test("killing the engine: reconnecting, a second agent_start within 2 s, and the session comes back", async () => {
    const [engine] = engines();
    assert.ok(engine, "the running engine");
    const killedAt = await harness("performance.now()");
    const killed = Date.now();
    process.kill(engine.pid, "SIGKILL");
    const next = await waitFor("a new engine", () => engines().find((p) => p.pid !== engine.pid), {
      timeout: 5000,
      interval: 20,
    });
    const startedAfter = Date.now() - killed;
    assert.ok(startedAfter < 2000, `a new engine ${startedAfter} ms after the kill`);
    console.log(`engine started again ${startedAfter} ms after the kill`);
    assert.ok(
      await harness(`h.statuses.some((s) => s.status === "reconnecting" && s.at > ${killedAt})`),
      "reconnecting was shown",
    );
    const back = await until(
      "online again with the session reloaded",
      (s) => s.status === "online" && !s.opening && s.active?.items.length > 0,
    );
    assert.equal(back.active.items[0].id, "h0");
    assert.deepEqual(
      engines().map((p) => p.pid),
      [next.pid],
    );
  });
});
