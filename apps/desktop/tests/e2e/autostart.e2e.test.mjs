// Start at login as the real shell reads it: an XDG autostart entry that a desktop turned off
// (GNOME's X-GNOME-Autostart-enabled=false, or Hidden=true) reads as off.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { startApp } from "./app.mjs";
import { IDENTIFIER } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

const ENTRY = '[Desktop Entry]\nType=Application\nName=Kalvo\nExec="/usr/bin/kalvo" --hidden\n';

describe("the autostart entry as read at start", () => {
  let desktop;
  shellSuite({ desktop: { name: "autostart" }, app: false }, (shell) => ({ desktop } = shell));

  test("desktop_info says on only for an entry no desktop turned off", async () => {
    const file = path.join(desktop.dirs.config, "autostart", `${IDENTIFIER}.desktop`);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    const cases = [
      ["X-GNOME-Autostart-enabled=true\n", true],
      ["X-GNOME-Autostart-enabled=false\n", false],
      ["Hidden=true\n", false],
      ["X-GNOME-Autostart-enabled=maybe\n", true],
    ];
    for (const [extra, on] of cases) {
      fs.writeFileSync(file, ENTRY + extra);
      const app = await startApp(desktop);
      try {
        assert.equal((await app.invoke("main", "desktop_info")).ok.autostart, on, extra);
      } finally {
        await app.stop();
      }
    }
  });
});
