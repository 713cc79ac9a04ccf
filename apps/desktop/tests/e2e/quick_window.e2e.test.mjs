// The quick window as a user meets it: the app started without automation (so that its file
// dialog is the real GTK one), signed in through its own form, under openbox with another
// application beside it; everything through real X input and X window state, and the stand-in's
// record of the requests.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { DEMO, startStandIn } from "./service.mjs";
import { geometry, startDesktop, waitFor, windowOfWidth } from "./desktop.mjs";
import { watchFrames } from "./x_frames.mjs";
import { primarySelection } from "./x_selection.mjs";

const mostCommon = (values) => {
  const counts = new Map();
  for (const v of values) counts.set(v, (counts.get(v) ?? 0) + 1);
  return [...counts].sort((a, b) => b[1] - a[1])[0][0];
};

describe("the quick window in the shell started as a user starts it", () => {
  let desktop;
  let service;
  let app;
  let quick;
  let other;
  const x = (...args) => desktop.x("xdotool", args);
  const keys = (...k) => x("key", "--clearmodifiers", ...k);
  const focused = async () => Number((await x("getwindowfocus")).stdout.trim());
  const mapped = (id, state = true) =>
    waitFor(`window ${id} ${state ? "shown" : "hidden"}`, async () => (await geometry(desktop, id))?.mapped === state, {
      timeout: 5000,
    });
  const requests = async () => (await service.requests()).filter((r) => r.method === "POST").map((r) => r.path);
  const windowNamed = (name) =>
    waitFor(
      `the window "${name}"`,
      async () => (await x("search", "--onlyvisible", "--name", `^${name}$`)).stdout.trim().split("\n")[0],
    );

  before(async () => {
    desktop = await startDesktop({ name: "quick" });
    service = await startStandIn();
    other = desktop.spawn("xmessage", ["-geometry", "500x300+60+600", "outra aplicação"]);
    other.id = await windowNamed("xmessage");
    app = desktop.launch();
    const main = await waitFor("the main window", () => windowOfWidth(desktop, 1440));
    await mapped(main);
    // The sign-in form takes the focus when it shows; Tab goes from the address to the password.
    const logins = async () => (await requests()).filter((p) => p === "/auth/login").length;
    const before = await logins();
    // A first start on two busy cores takes its time to draw.
    await waitFor(
      "the sign-in form drawn",
      async () => {
        const g = await geometry(desktop, main);
        const middle = { x: g.x + g.width / 2 - 240, y: g.y + g.height / 2 - 200, width: 480, height: 400 };
        const [frame, ...changes] = await (await watchFrames(desktop, middle, 500)).frames;
        return changes.length === 0 && frame.white < frame.tiles.length;
      },
      { timeout: 45_000 },
    );
    await x("windowactivate", "--sync", main);
    // On a loaded machine the first letters can go before the field has the focus: the field is
    // read back, and typed again over what it holds until it holds the address.
    await waitFor(
      "the address in its field",
      async () => {
        await x("type", "--delay", "30", DEMO.email);
        await keys("ctrl+a");
        return (await primarySelection(desktop)) === DEMO.email;
      },
      { timeout: 30000, interval: 500 },
    );
    await keys("Tab");
    await x("type", "--delay", "30", DEMO.password);
    await keys("Return");
    await waitFor("the sign-in", async () => (await logins()) > before, { timeout: 10000 });
    quick = await windowOfWidth(desktop, 680);
    await x("windowactivate", "--sync", other.id);
  });
  after(async () => {
    app?.kill("SIGKILL");
    await desktop?.stop();
    await service?.close();
  });

  test("the first Alt+Space after start maps the window once with its page, and changes its height once at most", async () => {
    // Once the pages have loaded what the sign-in lets them show: a list still coming in grows
    // the card, on a busy machine after the show.
    await waitFor(
      "the pages' loads",
      async () => {
        const count = (await service.requests()).length;
        await sleep(1500);
        return (await service.requests()).length === count;
      },
      { timeout: 30000 },
    );
    // The screen's middle column, where the window shows at any height.
    const column = { x: 560, y: 0, width: 800, height: 1080 };
    const watch = await watchFrames(desktop, column, 2500);
    await keys("alt+space");
    await mapped(quick);
    const heights = [];
    const end = Date.now() + 1500;
    while (Date.now() < end) {
      const g = await geometry(desktop, quick);
      if (g.mapped && heights.at(-1) !== g.height) heights.push(g.height);
    }
    assert.ok(heights.length >= 1 && heights.length <= 2, `heights once shown: ${heights.join(" → ")}`);
    assert.equal(await focused(), Number(quick));
    // Once on screen the window shows its opaque card, which is one colour where the card is
    // bare; the bare backdrop before the page shows the window behind through it there. Only the
    // top 96 px, which the window covers at any height.
    const g = await geometry(desktop, quick);
    const across = column.width / 16;
    const inside = (i) => {
      const [x, y] = [column.x + (i % across) * 16, column.y + Math.floor(i / across) * 16];
      return x >= g.x && y >= g.y && x + 16 <= g.x + g.width && y + 16 <= g.y + 96;
    };
    const frames = await watch.frames;
    const [before, shown] = [frames[0].tiles, frames.at(-1).tiles];
    const plain = mostCommon(shown.filter((_, i) => inside(i)));
    const bare = shown.map((_, i) => i).filter((i) => inside(i) && shown[i] === plain && before[i] !== plain);
    assert.ok(bare.length > 10, `${bare.length} tiles of bare card`);
    for (const frame of frames) {
      if (bare.filter((i) => frame.tiles[i] !== before[i]).length < bare.length / 2) continue; // not on screen yet
      const looks = new Set(bare.map((i) => frame.tiles[i])).size;
      assert.ok(looks <= 2, `at ${frame.at.toFixed(0)} ms the card shows ${looks} kinds of tile where it is bare`);
    }
    await keys("Escape");
    await mapped(quick, false);
  });

  test("every Escape after a show hides the window", async () => {
    for (let i = 0; i < 3; i += 1) {
      await keys("alt+space");
      await mapped(quick);
      await waitFor("the quick window focused", async () => (await focused()) === Number(quick));
      await sleep(300);
      await keys("Escape");
      await mapped(quick, false);
    }
  });

  test("after a burst of Alt+Space presses, the next show keeps every key typed in it", async () => {
    await x("key", "--clearmodifiers", "--delay", "2", ...Array(200).fill("alt+space"));
    await sleep(3000);
    if ((await geometry(desktop, quick)).mapped) {
      await keys("Escape");
      await mapped(quick, false);
    }
    await keys("alt+space");
    await mapped(quick);
    await waitFor("the quick window focused", async () => (await focused()) === Number(quick));
    await x("type", "--delay", "30", "ola tudo bem");
    // Read until the last key has landed: a lost first key never comes back.
    let held;
    await waitFor(
      "the typed text",
      async () => {
        await keys("ctrl+a");
        held = await primarySelection(desktop);
        return held === "ola tudo bem";
      },
      { timeout: 3000, interval: 300 },
    ).catch(() => assert.equal(held, "ola tudo bem"));
    await keys("Escape");
    await mapped(quick, false);
  });

  test("each Alt+Space loads the lists again", async () => {
    const loads = async () => (await service.requests()).filter((r) => r.method === "GET" && r.path === "/v1/models").length;
    for (let i = 0; i < 2; i += 1) {
      const before = await loads();
      await keys("alt+space");
      await mapped(quick);
      await waitFor("the show's load", async () => (await loads()) > before, { timeout: 5000 });
      await keys("Escape");
      await mapped(quick, false);
    }
  });

  test("after a hide by going to another application, the next Alt+Space shows nothing of the last state", async () => {
    await keys("alt+space");
    await mapped(quick);
    await waitFor("the quick window focused", async () => (await focused()) === Number(quick));
    await sleep(500);
    await x("type", "--delay", "30", "/def"); // the command list: another card, another height
    await sleep(800);
    // The screen's middle column, where the window shows at any height.
    const area = { x: (await geometry(desktop, quick)).x, y: 0, width: 680, height: 1080 };
    const last = (await (await watchFrames(desktop, area, 200)).frames).at(-1).tiles;
    await x("windowactivate", "--sync", other.id);
    await mapped(quick, false);
    await sleep(3000);
    const watch = await watchFrames(desktop, area, 2500);
    await keys("alt+space");
    const frames = await watch.frames;
    // Hidden again whatever the frames show, so that the next test starts from a hidden window.
    await waitFor("the quick window focused", async () => (await focused()) === Number(quick));
    await keys("Escape");
    await mapped(quick, false);
    const [empty, shown] = [frames[0].tiles, frames.at(-1).tiles];
    // Tiles where the last state showed its window and the new state differs.
    const telling = last.map((t, i) => i).filter((i) => last[i] !== empty[i] && last[i] !== shown[i]);
    assert.ok(telling.length > 20, `the two states differ in ${telling.length} tiles`);
    for (const frame of frames) {
      const stale = telling.filter((i) => frame.tiles[i] === last[i]).length;
      assert.ok(stale < telling.length / 10, `at ${frame.at.toFixed(0)} ms, ${stale} tiles of the last state`);
      assert.equal(frame.white, 0, `at ${frame.at.toFixed(0)} ms, unpainted tiles`);
    }
  });

  test("lists that moved on while the window was hidden show in their new order from the show's first frame", async () => {
    // The second show is where every later one is: the first grows from its small size.
    let old;
    let area;
    for (let i = 0; i < 2; i += 1) {
      await keys("alt+space");
      await mapped(quick);
      await waitFor("the quick window focused", async () => (await focused()) === Number(quick));
      await sleep(800);
      const g = await geometry(desktop, quick);
      area = { x: g.x, y: g.y, width: 680, height: g.height };
      old = (await (await watchFrames(desktop, area, 200)).frames).at(-1).tiles;
      await keys("Escape");
      await mapped(quick, false);
    }
    // A reply to the agent of the oldest conversation puts it first: the chips and the last
    // conversations reorder in the main window's list, which raises its toast, while the quick
    // window is hidden. The show's own load of the agents then stays on its way, as on a slow
    // network: what the show draws is what the page holds.
    const { bots } = await service.get("/bots");
    const oldest = bots
      .filter((b) => b.role !== "chief" && b.status !== "paused" && b.last_message)
      .sort((a, b) => (a.last_message_at ?? 0) - (b.last_message_at ?? 0))[0];
    const toast = await windowOfWidth(desktop, 392);
    await service.control("reply", { bot_id: oldest.id, text: "Já está tudo pronto." });
    await mapped(toast);
    await sleep(300);
    const route = { method: "GET", path: "/bots" };
    await service.control("fail-route", { ...route, hang: true });
    let frames;
    try {
      const watch = await watchFrames(desktop, area, 1500);
      await keys("alt+space");
      frames = await watch.frames;
    } finally {
      await service.control("pass-route", route);
    }
    const [hidden, shown] = [frames[0].tiles, frames.at(-1).tiles];
    // Tiles where the old order showed on the window and the new order differs.
    const telling = old.map((t, i) => i).filter((i) => old[i] !== hidden[i] && old[i] !== shown[i]);
    assert.ok(telling.length > 10, `the lists shown differ from the old order in ${telling.length} tiles`);
    for (const frame of frames) {
      const stale = telling.filter((i) => frame.tiles[i] === old[i]).length;
      assert.ok(stale < telling.length / 4, `at ${frame.at.toFixed(0)} ms, ${stale} of ${telling.length} tiles of the old order`);
    }
    await keys("Escape");
    await mapped(quick, false);
  });

  test("a file picked in the dialog from the paperclip is sent with Enter; the window stays shown through the dialog", async () => {
    const file = path.join(desktop.base, "nota.txt");
    fs.writeFileSync(file, "notas da reunião\n");
    const agentLoads = async () => (await service.requests()).filter((r) => r.method === "GET" && r.path === "/bots").length;
    const loadsBefore = await agentLoads();
    await keys("alt+space");
    await mapped(quick);
    await waitFor("the agents loaded", async () => (await agentLoads()) > loadsBefore, { timeout: 5000 });
    const shown = await geometry(desktop, quick);
    // The paperclip sits left of the send button at the end of the input row.
    await x("mousemove", String(shown.x + 605), String(shown.y + 73), "click", "1");
    const dialog = await windowNamed("Escolher ficheiros");
    await sleep(300);
    assert.equal((await geometry(desktop, quick)).mapped, true, "the window stays while its dialog is open");
    await x("windowactivate", "--sync", dialog);
    await keys("ctrl+l");
    await x("type", "--delay", "30", file);
    // A loaded machine hands the keys over late, and the location bar completes what it holds
    // as its folders load: Enter only once the bar holds exactly the path.
    await waitFor("the path in the location bar", async () => {
      await keys("ctrl+a");
      return (await primarySelection(desktop)) === file;
    });
    await keys("Return");
    await waitFor(
      "the dialog to close",
      async () => (await x("search", "--onlyvisible", "--name", "^Escolher ficheiros$")).code !== 0,
    );
    await waitFor("the focus back in the window", async () => (await focused()) === Number(quick));
    const withChip = await waitFor("the chip row", async () => {
      const g = await geometry(desktop, quick);
      return g.height > shown.height && g;
    });
    assert.equal(withChip.mapped, true);
    const before = (await requests()).length;
    await keys("Return");
    const sent = await waitFor("the upload and the send", async () => {
      const paths = (await requests()).slice(before).filter((p) => p.startsWith("/bots/"));
      return paths.length >= 2 && paths;
    });
    assert.deepEqual(sent.slice(0, 2), ["/bots/b_chefe/files", "/bots/b_chefe/messages"]);
    await keys("Escape");
    await mapped(quick, false);
  });

  test("a cancelled dialog gives the focus back; going to another application while it is open hides the window", async () => {
    await keys("alt+space");
    await mapped(quick);
    await sleep(500);
    const shown = await geometry(desktop, quick);
    await x("mousemove", String(shown.x + 605), String(shown.y + 73), "click", "1");
    let dialog = await windowNamed("Escolher ficheiros");
    await x("windowactivate", "--sync", dialog);
    // Held as a hand holds it: the dialog closes on the press, and the release comes once the
    // window has the focus back.
    await x("keydown", "Escape");
    await waitFor("the focus back in the window", async () => (await focused()) === Number(quick));
    await x("keyup", "Escape");
    await sleep(300);
    assert.equal((await geometry(desktop, quick)).mapped, true);

    await x("mousemove", String(shown.x + 605), String(shown.y + 73), "click", "1");
    dialog = await windowNamed("Escolher ficheiros");
    await x("windowactivate", "--sync", other.id);
    await mapped(quick, false);
    await waitFor(
      "the dialog to close",
      async () => (await x("search", "--onlyvisible", "--name", "^Escolher ficheiros$")).code !== 0,
    );
  });
});
