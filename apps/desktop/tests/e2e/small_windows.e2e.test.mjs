// The small windows follow their pages' heights on the real X windows, both ways, within
// their limits; a quick window shown again while visible starts over at 96, centred.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { geometry, waitFor, windowOfWidth } from "./desktop.mjs";
import { sniItem } from "./tray.mjs";
import { shellSuite } from "./shellSuite.mjs";

describe("the small windows follow their pages", () => {
  let desktop;
  let app;
  let item;
  shellSuite({ desktop: { name: "small", tray: "xfce4-panel" } }, async (shell) => {
    ({ desktop, app } = shell);
    item = await sniItem(desktop);
  });

  const shown = (id) =>
    waitFor("the window to show", async () => {
      const g = await geometry(desktop, id);
      return g?.mapped && g;
    });
  // Asks the page for each height in turn; the X window's height once it matches, or where it
  // stayed.
  async function heightsAfter(label, command, id, width, steps) {
    // Each page reports its own height after it is shown: let that land before driving it.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const got = [];
    for (const [height, expected] of steps) {
      assert.deepEqual(await app.invoke(label, command, { height }), { ok: null });
      const settled = await waitFor(
        `${label} at ${expected}`,
        async () => {
          const g = await geometry(desktop, id);
          return g.height === expected && g;
        },
        { timeout: 3000 },
      ).catch(() => geometry(desktop, id));
      assert.equal(settled.width, width);
      got.push([height, settled.height]);
    }
    assert.deepEqual(got, steps);
  }

  test("the tray panel: 500, 200, 500, then 1000 and 100 at the limits", async () => {
    const panel = await windowOfWidth(desktop, 372);
    await item.call("org.kde.StatusNotifierItem.Activate", "640", "10");
    await shown(panel);
    await heightsAfter("tray", "panel_resize", panel, 372, [
      [500, 500],
      [200, 200],
      [500, 500],
      [1000, 680],
      [100, 140],
    ]);
  });

  test("the toast: 500, 120, 500, then 600 and 10 at the limits", async () => {
    const toast = await windowOfWidth(desktop, 392);
    assert.deepEqual(await app.invoke("main", "notify", { title: "Ana", body: "Olá" }), { ok: null });
    await shown(toast);
    await heightsAfter("toast", "toast_resize", toast, 392, [
      [500, 500],
      [120, 120],
      [500, 500],
      [600, 560],
      [10, 40],
    ]);
  });

  test("the quick window: 2000, 300, 2000, 50; shown again while visible it is 96 high and centred", async () => {
    const quick = await windowOfWidth(desktop, 680);
    assert.deepEqual(await app.invoke("main", "quick_say", { text: "" }), { ok: null });
    await shown(quick);
    await heightsAfter("quick", "quick_resize", quick, 680, [
      [2000, 720],
      [300, 300],
      [2000, 720],
      [50, 96],
      [400, 400],
    ]);
    assert.deepEqual(await app.invoke("main", "quick_say", { text: "" }), { ok: null });
    const again = await waitFor("the quick window back at 96", async () => {
      const g = await geometry(desktop, quick);
      return g.height === 96 && g;
    });
    // Centred in the work area, which the panel's strut at the top makes smaller than the screen.
    const [, areaX, areaY, areaWidth, areaHeight] = /= (\d+), (\d+), (\d+), (\d+)/
      .exec((await desktop.x("xprop", ["-root", "_NET_WORKAREA"])).stdout)
      .map(Number);
    assert.deepEqual(
      [again.x, again.y, again.mapped],
      [areaX + Math.trunc((areaWidth - 680) / 2), areaY + Math.trunc((areaHeight - 96) / 2), true],
    );
  });
});
