// What the main page changes on the desktop: the tray item's tooltip and red dot from
// `desktop_state`, and the toast from `notify`, placed without taking the focus.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { geometry, waitFor, windowOfWidth } from "./desktop.mjs";
import { sniItem } from "./tray.mjs";
import { shellSuite } from "./shellSuite.mjs";

const member = (id, state) => ({ id, name: id, state, unread: 0, background: 0, color: "#3b82f6", status: "" });
const BUSY = {
  unread: 0,
  attention: 0,
  team: [member("ana", "working"), member("rui", "thinking"), member("eva", "idle")],
  approvals: [{ id: "a1", title: "Editar ficheiro", question: false }],
};
const CALM = { unread: 0, attention: 0, team: [member("ana", "idle")], approvals: [] };

const tooltip = async (item) => /'([^']*)', ''\)>,\)$/.exec(await item.prop("ToolTip"))?.[1];
// ARGB bytes: an opaque pixel that is clearly red.
const redPixels = (bytes) => {
  let n = 0;
  for (let i = 0; i < bytes.length; i += 4)
    if (bytes[i] === 255 && bytes[i + 1] > 200 && bytes[i + 2] < 90 && bytes[i + 3] < 90) n += 1;
  return n;
};

describe("the main page on the desktop", () => {
  let desktop;
  let app;
  let item;
  shellSuite({ desktop: { name: "surfaces", tray: "xfce4-panel" } }, async (shell) => {
    ({ desktop, app } = shell);
    item = await sniItem(desktop);
  });

  test("desktop_state sets the tooltip summary and the red dot; a calm state gives back the base image", async () => {
    const base = await item.pixmap();
    assert.equal(await tooltip(item), "Kalvo");
    assert.equal(redPixels(base.bytes), 0);

    assert.deepEqual(await app.invoke("main", "desktop_state", { state: BUSY }), { ok: null });
    assert.equal(
      await waitFor("the new tooltip", async () => ((await tooltip(item)) !== "Kalvo" ? tooltip(item) : null)),
      "Kalvo — 2 a trabalhar · 1 à tua espera",
    );
    const dotted = await waitFor("the red dot", async () => {
      const pixmap = await item.pixmap();
      return redPixels(pixmap.bytes) > 0 && pixmap;
    });
    assert.equal(dotted.bytes.length, base.bytes.length);

    assert.deepEqual(await app.invoke("main", "desktop_state", { state: CALM }), { ok: null });
    await waitFor("the calm tooltip", async () => (await tooltip(item)) === "Kalvo — Tudo calmo");
    assert.deepEqual((await item.pixmap()).bytes, base.bytes);
  });

  test("notify shows the toast at the top right of the monitor under the pointer and leaves the focus alone", async () => {
    await desktop.x("xdotool", ["mousemove", "200", "300"]);
    const focus = async () => (await desktop.x("xdotool", ["getwindowfocus"])).stdout.trim();
    const before = await focus();
    const toast = await windowOfWidth(desktop, 392);
    assert.deepEqual(await app.invoke("main", "notify", { title: "Ana", body: "Terminei a tarefa." }), { ok: null });
    const shown = await waitFor("the toast", async () => {
      const g = await geometry(desktop, toast);
      return g?.mapped && g;
    });
    // One monitor of 1920 × 1080 at scale 1: 10 px from the right edge, 34 px from the top.
    assert.deepEqual([shown.x, shown.y], [1920 - 392 - 10, 34]);
    assert.equal(await focus(), before);
  });
});
