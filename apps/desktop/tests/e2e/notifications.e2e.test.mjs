// System notifications on the real shell: a notification daemon that does not answer (dunst,
// stopped) holds back no window, because the shell never waits for it on the main thread.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { startApp } from "./app.mjs";
import { childrenOf, startDesktop } from "./desktop.mjs";

describe("system notifications", () => {
  let desktop;
  let app;
  let daemon;
  before(async () => {
    desktop = await startDesktop({ name: "notify", notifications: true });
    app = await startApp(desktop);
    await app.windows();
    daemon = childrenOf(process.pid).find((p) => p.cmdline[0] === "dunst");
  });
  after(async () => {
    if (daemon) process.kill(daemon.pid, "SIGCONT");
    await app?.stop();
    await desktop?.stop();
  });

  test("with the daemon stopped, a notification and the next command answer at once", async () => {
    assert.ok(daemon, "dunst runs");
    process.kill(daemon.pid, "SIGSTOP");
    const started = Date.now();
    assert.deepEqual(await app.invoke("main", "notification|notify", { title: "Kalvo", body: "Olá" }), { ok: null });
    const info = await app.invoke("main", "desktop_info");
    assert.equal(info.ok?.shortcut, "⌥Espaço");
    // A D-Bus call to a stopped daemon waits 25 s for its answer.
    assert.ok(Date.now() - started < 5000, `answered after ${Date.now() - started} ms`);
  });
});
