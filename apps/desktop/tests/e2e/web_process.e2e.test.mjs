// The pages' web process ended from outside (kill -9): the shell says so on standard error and
// loads every window's page again, signed in as before; a process that keeps ending is given
// up on, with a message in the main window and a way to try again. WebDriver ends its session
// with the crashed page, so what the pages do afterwards is read from the stand-in's record.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { childrenOf, geometry, waitFor, windowOfWidth } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";
import { watchFrames } from "./x_frames.mjs";

const ENDED = "kalvo: o processo das páginas terminou (falhou ou foi morto); as páginas voltam a carregar\n";
const GIVEN_UP = "kalvo: o processo das páginas terminou (falhou ou foi morto); terminou três vezes num minuto e fica parado\n";

// What `read` answers when it answers the same again `ms` later, else nothing.
const steady = async (read, ms) => {
  const seen = await read();
  await sleep(ms);
  return seen === (await read()) && seen;
};

const webProcesses = (appPid) => childrenOf(appPid).filter((p) => p.cmdline[0]?.endsWith("WebKitWebProcess"));

describe("a web process that ends", () => {
  const shell = {};
  shellSuite({ desktop: { name: "web-process" }, standIn: true, signIn: true }, (s) => Object.assign(shell, s));
  const requests = async () => shell.service.requests();
  // Once the service's calls from `since` on include `path` answered 200: the main page asks
  // who is signed in as it loads, and only a signed-in page gets 200.
  const called = (since, path, what) =>
    waitFor(
      what,
      async () => (await requests()).slice(since).some((r) => r.method === "GET" && r.path === path && r.status === 200),
      {
        timeout: 30000,
        interval: 250,
      },
    );
  const kill = async () => {
    const appPid = shell.app.pid();
    // Every page's process, once no more are starting.
    const ids = () =>
      webProcesses(appPid)
        .map((p) => p.pid)
        .join();
    const pages = await waitFor("the pages' web processes", async () => (await steady(ids, 1500)) && webProcesses(appPid));
    const since = (await requests()).length;
    for (const p of pages) process.kill(p.pid, "SIGKILL");
    return since;
  };
  const lines = (line) => shell.app.driver.log().split(line).length - 1;

  test("kill -9: the line, the main page back signed in, and Alt+Space shows the quick page", async () => {
    await called(0, "/bots", "the main page signed in");
    const since = await kill();
    await waitFor("the line on standard error", () => lines(ENDED) === 1);
    await called(since, "/auth/me", "the main page back, signed in");
    // The reloaded pages' first loads are over, the main page's models among them: the models
    // asked for after the shortcut are the quick page's own, once it listens.
    await waitFor("the pages' first loads over", () => steady(async () => (await requests()).length, 1000));

    const quick = await windowOfWidth(shell.desktop, 680);
    const shown = (await requests()).length;
    await shell.desktop.x("xdotool", ["key", "--clearmodifiers", "alt+space"]);
    await waitFor("the quick window shown", async () => (await geometry(shell.desktop, quick))?.mapped, { timeout: 5000 });
    await called(shown, "/v1/models", "the quick page's lists");
    // Escape goes to the window with the X focus, which a busy window manager gives a little late.
    const focus = async () => Number((await shell.desktop.x("xdotool", ["getwindowfocus"])).stdout.trim());
    await waitFor("the quick window focused", async () => (await focus()) === Number(quick));
    await shell.desktop.x("xdotool", ["key", "--clearmodifiers", "Escape"]);
    const hidden = async () => !(await geometry(shell.desktop, quick))?.mapped;
    await waitFor("the quick window hidden", hidden, { timeout: 5000 });

    // The next show, on the X screen from the map on: the card, never an unpainted area.
    const area = { x: (await geometry(shell.desktop, quick)).x, y: 0, width: 680, height: 1080 };
    const watch = await watchFrames(shell.desktop, area, 2000);
    await shell.desktop.x("xdotool", ["key", "--clearmodifiers", "alt+space"]);
    const frames = await watch.frames;
    await waitFor("the quick window focused again", async () => (await focus()) === Number(quick));
    await shell.desktop.x("xdotool", ["key", "--clearmodifiers", "Escape"]);
    await waitFor("the quick window hidden again", hidden, { timeout: 5000 });
    assert.ok(frames.length > 1, "the show changed the screen");
    for (const frame of frames) assert.equal(frame.white, 0, `at ${frame.at.toFixed(0)} ms, unpainted tiles`);
  });

  // The first test's end counts: its minute is not over.
  test("the third end within a minute: no more reloads, a message in the main window, and trying again", async () => {
    const appPid = shell.app.pid();
    let since = await kill();
    await waitFor("the line of the second end", () => lines(ENDED) === 2);
    await called(since, "/auth/me", "the main page back after the second end");
    await kill();
    await waitFor("the line that gives up", () => lines(GIVEN_UP) === 1);
    await sleep(2000);
    assert.deepEqual(webProcesses(appPid), [], "no page is loaded again");
    assert.equal(lines(ENDED), 2);

    const main = await windowOfWidth(shell.desktop, 1440);
    since = (await requests()).length;
    await shell.desktop.x("xdotool", ["windowactivate", "--sync", main]);
    await shell.desktop.x("xdotool", ["key", "--clearmodifiers", "Return"]);
    await called(since, "/auth/me", "the main page back after trying again");
  });
});
