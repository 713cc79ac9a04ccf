// The local engine from the main page: the stand-in answers ACP through agent_send and
// "kalvo-agent-line", and quitting the app kills and reaps it with everything it started.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { childrenOf, processExists, repoRoot, standInEngine, waitFor } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

const scriptedEngine = path.join(repoRoot, "apps/desktop/tests/data/engines/scripted.py");
const alive = (pid) => {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2)[0] !== "Z";
  } catch {
    return false;
  }
};

describe("the engine relay in the shell", () => {
  let desktop;
  let app;
  shellSuite({ desktop: { name: "engine" } }, (shell) => ({ desktop, app } = shell));

  test("initialize and session/new go out with agent_send and come back as kalvo-agent-line; SIGTERM leaves no engine behind", async () => {
    await app.in("main");
    const listening = await app.session.executeAsync(
      `const done = arguments[0];
       window.__lines = [];
       window.__KALVO__.listen('kalvo-agent-line', (e) => window.__lines.push(e.payload))
         .then(() => window.__KALVO__.invoke('agent_start'))
         .then(() => done('ok'), (e) => done(String(e)));`,
    );
    assert.equal(listening, "ok");
    const send = (message) => app.invoke("main", "agent_send", { line: JSON.stringify(message) });
    const answer = (id) =>
      waitFor(
        `the answer to ${id}`,
        async () => {
          const lines = await app.session.execute("return window.__lines");
          return lines.map((line) => JSON.parse(line)).find((m) => m.id === id && !m.method);
        },
        { timeout: 30000 },
      );

    assert.deepEqual(
      await send({
        jsonrpc: "2.0",
        id: 1,
        method: "initialize",
        params: { protocolVersion: 1, clientInfo: { name: "kalvo-app" }, clientCapabilities: {} },
      }),
      { ok: null },
    );
    const init = await answer(1);
    assert.equal(init.result.protocolVersion, 1, JSON.stringify(init));
    assert.deepEqual(
      await send({ jsonrpc: "2.0", id: 2, method: "session/new", params: { cwd: desktop.dirs.home, mcpServers: [] } }),
      { ok: null },
    );
    const session = await answer(2);
    assert.equal(typeof session.result.sessionId, "string", JSON.stringify(session));

    const appPid = app.pid();
    assert.ok(appPid, "the app process");
    const engine = childrenOf(appPid).find((p) => p.cmdline.some((arg) => arg === standInEngine));
    assert.ok(engine, `the engine is the app's child: ${JSON.stringify(childrenOf(appPid))}`);
    process.kill(appPid, "SIGTERM");
    await waitFor("the app to end", () => !childrenOf(app.driver.child.pid).some((p) => p.pid === appPid && p.state !== "Z"));
    // Neither a zombie nor an orphan: the pid is gone from /proc.
    assert.equal(processExists(engine.pid), false);
  });
});

// An engine that starts a child holding its output, then closes its own output and lives on:
// the child got its three streams and nothing of the shell's (WebKit's descriptors
// included), and the quit leaves neither of them running.
describe("an engine that outlives its output", () => {
  let app;
  let childPidFile;
  shellSuite(
    {
      desktop: { name: "engine-left" },
      app: (d) => {
        childPidFile = path.join(d.dirs.home, "child.pid");
        return { env: { KALVO_BIN: scriptedEngine, FAKE_PLAN: `child:${childPidFile};close-stdout;linger` } };
      },
    },
    (shell) => ({ app } = shell),
  );

  test("its child has only its three streams, and SIGTERM ends the engine and the child", async () => {
    assert.deepEqual(await app.invoke("main", "agent_start"), { ok: null });
    const child = Number(
      await waitFor("the child", () => fs.existsSync(childPidFile) && fs.readFileSync(childPidFile, "utf8").trim()),
    );
    assert.deepEqual(fs.readdirSync(`/proc/${child}/fd`).sort(), ["0", "1", "2"]);
    const appPid = app.pid();
    const engine = childrenOf(appPid).find((p) => p.cmdline.includes(scriptedEngine));
    assert.ok(engine, `the engine is the app's child: ${JSON.stringify(childrenOf(appPid))}`);

    process.kill(appPid, "SIGTERM");
    await waitFor("the app to end", () => !alive(appPid));
    assert.equal(alive(engine.pid), false, "the engine");
    await waitFor("the child to end", () => !alive(child), { timeout: 5000 });
  });
});

// An engine that ignores the end of its input and every polite signal does not outlive an app
// that is killed outright.
describe("an engine whose app is killed", () => {
  let app;
  shellSuite(
    { desktop: { name: "engine-killed" }, app: { env: { KALVO_BIN: scriptedEngine, FAKE_PLAN: "deaf;linger" } } },
    (shell) => ({ app } = shell),
  );

  test("SIGKILL of the app ends the engine within a few seconds", async () => {
    assert.deepEqual(await app.invoke("main", "agent_start"), { ok: null });
    const appPid = app.pid();
    const engine = childrenOf(appPid).find((p) => p.cmdline.includes(scriptedEngine));
    assert.ok(engine, `the engine is the app's child: ${JSON.stringify(childrenOf(appPid))}`);
    process.kill(appPid, "SIGKILL");
    await waitFor("the app to end", () => !alive(appPid));
    await waitFor("the engine to end", () => !alive(engine.pid), { timeout: 5000 });
  });
});

// An engine that writes as fast as it can into a listening page: the page keeps answering, the
// stop is answered and SIGTERM still ends the app.
describe("an engine that floods a listening page", () => {
  let app;
  shellSuite(
    {
      desktop: { name: "engine-flood" },
      app: { env: { KALVO_BIN: path.join(repoRoot, "apps/desktop/tests/data/engines/yes.sh") } },
    },
    (shell) => ({ app } = shell),
  );

  test("the page answers, agent_stop answers and SIGTERM ends the app", async () => {
    await app.in("main");
    await app.session.executeAsync(
      `const done = arguments[0];
       window.__count = 0;
       window.__KALVO__.listen('kalvo-agent-line', () => (window.__count += 1)).then(() => done(true));`,
    );
    const lines = () => app.session.execute("return window.__count");
    assert.deepEqual(await app.invoke("main", "agent_start"), { ok: null });
    await waitFor("lines in the page", async () => (await lines()) > 10000, { timeout: 30000 });
    const before = await lines();
    assert.equal((await app.invoke("main", "system_info")).ok?.os, "linux");
    assert.ok((await lines()) > before, "the lines still flow");
    assert.deepEqual(await app.invoke("main", "agent_stop"), { ok: null });
    const appPid = app.pid();
    process.kill(appPid, "SIGTERM");
    await waitFor("the app to end", () => !alive(appPid), { timeout: 10000 });
  });
});
