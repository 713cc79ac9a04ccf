// One running instance: a second launch hands off and ends, a stale socket is replaced, the
// socket goes with the app and nothing else of it stays in /tmp, neither a silent client nor
// another user's lock holds a launch back, and a hidden launch without a tray icon still
// shows the main window.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { afterEach, describe, test } from "node:test";

import { IDENTIFIER, appWindows, socketIdentity, waitFor } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

const NOBODY = 65534;

const mainWindow = async (desktop) => (await appWindows(desktop)).find((w) => w.width === 1440 && w.height === 900);

describe("single instance", () => {
  let desktop;
  const running = [];
  const launch = (args) => {
    const child = desktop.launch(args);
    running.push(child);
    return child;
  };
  const started = async (child) => {
    await waitFor("the app to listen and show its main window", async () => {
      if (child.exitCode !== null) throw new Error(`the app ended: ${child.output}`);
      return socketIdentity(desktop.socketPath) !== null && (await mainWindow(desktop))?.mapped;
    });
  };
  const minimiseMain = async () => {
    const main = await mainWindow(desktop);
    await desktop.x("xdotool", ["windowminimize", "--sync", main.id]);
    await waitFor("the main window minimised", async () => !(await mainWindow(desktop)).mapped);
  };
  const quit = async (child) => {
    child.kill("SIGTERM");
    return child.exited;
  };

  shellSuite({ desktop: { name: "instance" }, app: false }, (shell) => ({ desktop } = shell));
  afterEach(async () => {
    for (const child of running.splice(0)) if (child.exitCode === null) await quit(child);
  });

  test("a second launch hands off, ends with 0, and the first shows its main window again", async () => {
    const first = launch([]);
    await started(first);
    await minimiseMain();

    const second = launch(["--hidden"]);
    assert.deepEqual(await second.exited, { code: 0, signal: null });
    assert.equal(await waitFor("the main window back", async () => (await mainWindow(desktop)).mapped), true);
    assert.equal(first.exitCode, null, "the first instance goes on");
  });

  test("SIGTERM ends the app with 0 and leaves nothing of it in /tmp", async () => {
    const app = launch([]);
    await started(app);
    assert.deepEqual(await quit(app), { code: 0, signal: null });
    assert.equal(socketIdentity(desktop.socketPath), null);
    const tmp = path.dirname(desktop.socketPath);
    assert.deepEqual(
      fs.readdirSync(tmp).filter((name) => name.startsWith(IDENTIFIER)),
      [],
    );
  });

  test("a client that connects and says nothing holds back no second launch", async () => {
    const first = launch([]);
    await started(first);
    await minimiseMain();
    const silent = net.createConnection(desktop.socketPath);
    let letGo = false;
    silent.on("close", () => (letGo = true));
    await new Promise((resolve) => silent.on("connect", resolve));

    assert.deepEqual(await launch([]).exited, { code: 0, signal: null });
    await waitFor("the main window back", async () => (await mainWindow(desktop)).mapped, { timeout: 10000 });
    await waitFor("the silent client let go once its time is up", () => letGo, { timeout: 10000 });
  });

  test("another user's lock file in /tmp does not hold a launch back", async () => {
    const foreign = path.join(path.dirname(desktop.socketPath), `${IDENTIFIER}_si.sock.lock`);
    fs.writeFileSync(foreign, "");
    fs.chownSync(foreign, NOBODY, NOBODY);
    // Opened here, as this run's folder is closed to others; locked and held by nobody.
    const fd = fs.openSync(foreign, "r");
    const holder = spawn(
      "setpriv",
      [`--reuid=${NOBODY}`, `--regid=${NOBODY}`, "--clear-groups", "sh", "-c", "flock 3 && echo held && exec sleep 600"],
      {
        stdio: ["ignore", "pipe", "inherit", fd],
      },
    );
    fs.closeSync(fd);
    let held = false;
    holder.stdout.on("data", () => (held = true));
    await waitFor("the foreign lock", () => held, { timeout: 5000 });
    try {
      const app = launch([]);
      await started(app);
    } finally {
      holder.kill("SIGKILL");
      fs.rmSync(foreign, { force: true });
    }
  });

  test("a stale socket left by a killed instance is replaced by the next launch", async () => {
    const killed = launch([]);
    await started(killed);
    killed.kill("SIGKILL");
    await killed.exited;
    const stale = socketIdentity(desktop.socketPath);
    assert.notEqual(stale, null, "a killed instance leaves its socket behind");

    const next = launch([]);
    await started(next);
    assert.notEqual(socketIdentity(desktop.socketPath), stale, "a new socket at the same path");
    assert.equal(next.exitCode, null, "the new launch became the running instance");
  });

  test("a hidden launch without a tray icon still shows the main window", async () => {
    const app = launch(["--hidden"]);
    await started(app);
    assert.match(app.output, /kalvo: sem ícone na bandeja: /);
  });
});
