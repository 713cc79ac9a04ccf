// A toast sent while the toast page is still starting waits for it and shows the window again
// after the page's start-up hide; a toast that no page can take becomes a system notification.
// (The hold's own rules, order and bounds are unit tests of the framework's held events.)
import assert from "node:assert/strict";
import { afterEach, describe, test } from "node:test";

import { labelOf, startApp } from "./app.mjs";
import { geometry, startDesktop, waitFor, windowOfWidth } from "./desktop.mjs";

// The Notify calls that reach the notification daemon, by title and body.
function watchNotifications(desktop) {
  const monitor = desktop.spawn("dbus-monitor", ["--session", "interface='org.freedesktop.Notifications',member='Notify'"]);
  return () =>
    monitor.output
      .split(/^method call/m)
      .slice(1)
      .map((call) => [...call.matchAll(/^\s+string "(.*)"$/gm)].map((m) => m[1]))
      // The monitor's output comes in pieces: a call counts once its body has come.
      .filter((strings) => strings.length >= 4)
      .map((strings) => ({ title: strings[2], body: strings[3] }));
}

const pageText = (app, label) => app.in(label).then(() => app.session.execute("return document.body.innerText"));

describe("events for pages still starting", () => {
  let desktop;
  let app;
  afterEach(async () => {
    await app?.stop();
    await desktop?.stop();
  });

  test("a toast sent as the app starts reaches the toast page and its window, without the focus", async () => {
    desktop = await startDesktop({ name: "held", notifications: true });
    const notifications = watchNotifications(desktop);
    app = await startApp(desktop);
    // As soon as the main page can call: the small pages load only after it.
    await waitFor("the main page", async () => {
      for (const handle of await app.session.handles()) {
        await app.session.switchTo(handle);
        if (labelOf(await app.session.url()) === "main") return (app.handles.main = handle);
      }
      return null;
    });
    const before = (await desktop.x("xdotool", ["getwindowfocus"])).stdout.trim();
    assert.deepEqual(
      await app.invoke("main", "notify", { title: "Ana", body: "Terminei a tarefa.", botId: null, meta: { id: "t1" } }),
      { ok: null },
    );
    await app.windows();
    await waitFor("the toast card", async () => (await pageText(app, "toast")).includes("Terminei a tarefa."));
    const toast = await windowOfWidth(desktop, 392);
    await waitFor("the toast window", async () => (await geometry(desktop, toast))?.mapped);
    assert.equal((await desktop.x("xdotool", ["getwindowfocus"])).stdout.trim(), before);
    assert.deepEqual(notifications(), [], "the toast page took it");
  });

  test("a toast that the toast window cannot take becomes a system notification", async () => {
    desktop = await startDesktop({ name: "held-lost", notifications: true });
    const notifications = watchNotifications(desktop);
    app = await startApp(desktop);
    await app.windows();
    // The toast window shows a page that never listens to toasts; sent while it starts, the
    // toast is held and then dropped, sent later nobody listens: a notification either way.
    await app.in("toast");
    // Let the toast page finish starting first, so nothing it asked for arrives after the navigation.
    await new Promise((resolve) => setTimeout(resolve, 6000));
    await app.session.navigate("kalvo://localhost/index.html?tray=1");
    assert.deepEqual(await app.invoke("main", "notify", { title: "Rui", body: "Preciso de ti.", botId: null, meta: null }), {
      ok: null,
    });
    await waitFor("the first notification", () => notifications().length === 1, { timeout: 12000 });
    await new Promise((resolve) => setTimeout(resolve, 6000)); // past any hold of the new page
    assert.deepEqual(await app.invoke("main", "notify", { title: "Eva", body: "Feito.", botId: "eva", meta: null }), {
      ok: null,
    });
    await waitFor("the second notification", () => notifications().length === 2, { timeout: 3000 });
    assert.deepEqual(notifications(), [
      { title: "Rui", body: "Preciso de ti." },
      { title: "Eva", body: "Feito." },
    ]);
  });
});
