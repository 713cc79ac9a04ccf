// System notifications on the real shell: a notification daemon that does not answer (dunst,
// stopped) holds back no window, because the shell never waits for it on the main thread; a
// toast raised while the toast page starts on a busy machine is shown, or becomes a
// notification, never kept on a hidden window.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import { after, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { childrenOf, geometry, run, waitFor, windowOfWidth } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

describe("system notifications", () => {
  let desktop;
  let app;
  let daemon;
  // Before the suite's own tear-down, which ends the daemon.
  after(() => {
    if (daemon) process.kill(daemon.pid, "SIGCONT");
  });
  shellSuite({ desktop: { name: "notify", notifications: true } }, (shell) => {
    ({ desktop, app } = shell);
    daemon = childrenOf(process.pid).find((p) => p.cmdline[0] === "dunst");
  });

  test("with the daemon stopped, a notification and the next command answer at once, and its failure is written", async () => {
    assert.ok(daemon, "dunst runs");
    process.kill(daemon.pid, "SIGSTOP");
    const started = Date.now();
    assert.deepEqual(await app.invoke("main", "notification|notify", { title: "Kalvo", body: "Olá" }), { ok: null });
    const info = await app.invoke("main", "desktop_info");
    assert.equal(info.ok?.shortcut, "⌥Espaço");
    // A D-Bus call to a stopped daemon waits 25 s for its answer.
    assert.ok(Date.now() - started < 5000, `answered after ${Date.now() - started} ms`);
    // The calls that get no answer (the daemon's version, then the notification) fail once D-Bus
    // gives up on them, 25 s each, and that is written out.
    await waitFor("the notification's line", () => app.driver.log().includes("kalvo: a notificação não foi mostrada: "), {
      timeout: 70000,
    });
  });

  test("a toast raised while the toast page starts on a busy machine is shown or becomes a notification", async () => {
    if (daemon) process.kill(daemon.pid, "SIGCONT");
    const toastWindow = await windowOfWidth(desktop, 392);
    // The app and its web process on one core, with two busy loops on it.
    const core = fs.readFileSync("/proc/self/status", "utf8").match(/Cpus_allowed_list:\s*(\d+)/)[1];
    const pids = [app.pid(), ...childrenOf(app.pid()).map((p) => p.pid)];
    for (const pid of pids) await run("taskset", ["-a", "-p", "-c", core, String(pid)]);
    const load = [0, 1].map(() => spawn("taskset", ["-c", core, "node", "-e", "for (;;) {}"], { stdio: "ignore" }));
    const notices = async () =>
      Number((await desktop.x("dunstctl", ["count", "history"])).stdout) +
      Number((await desktop.x("dunstctl", ["count", "displayed"])).stdout);
    const shownWithin = async (ms) => {
      for (const end = Date.now() + ms; Date.now() < end; await sleep(100))
        if ((await geometry(desktop, toastWindow)).mapped) return true;
      return false;
    };
    const onPage = async () => {
      await app.in("toast");
      return app.session.execute('return !!document.querySelector("button[aria-label=Fechar]")');
    };
    try {
      for (const delay of [0, 100, 250, 500, 800]) {
        const before = await notices();
        await app.in("toast");
        await app.session.execute("setTimeout(() => location.reload(), 0)");
        await sleep(delay);
        assert.deepEqual(await app.invoke("main", "notify", { title: "Ana", body: `Olá ${delay}` }), { ok: null });
        const outcome = await waitFor(
          `the toast raised ${delay} ms into the page's start`,
          async () => {
            if ((await notices()) > before) return "notification";
            if (!(await onPage())) return null;
            // On the page: its window must show it, not sit hidden.
            return (await shownWithin(2000)) ? "shown" : "held on a hidden window";
          },
          { timeout: 20000, interval: 200 },
        );
        console.log(`${delay} ms: ${outcome}`);
        assert.notEqual(outcome, "held on a hidden window", `${delay} ms`);
        if (outcome === "shown") {
          await app.session.execute('document.querySelectorAll("button[aria-label=Fechar]").forEach((b) => b.click())');
          await waitFor("the toast window hidden", async () => !(await geometry(desktop, toastWindow)).mapped);
        }
      }
    } finally {
      for (const child of load) child.kill();
    }
  });
});
