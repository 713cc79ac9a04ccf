// The Link set-up pages in the real shell: the device page approves a code of `kalvo login` from
// the app's own origin, and the page for connecting a machine (bundled from its test-only entry
// into the main window) copies its commands to the system clipboard through WebKitGTK.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { bundleEntry } from "./bundle.mjs";
import { waitFor } from "./desktop.mjs";
import { API } from "./service.mjs";
import { shellSuite } from "./shellSuite.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const CONTROL = "\uE009";

describe("the Link set-up pages in the shell", () => {
  let app;
  const element = async (css) => (await app.session.request("POST", "/element", { using: "css selector", value: css }))[ELEMENT];
  const text = (css) => app.session.execute(`return document.querySelector(${JSON.stringify(css)})?.textContent ?? null`);

  shellSuite({ desktop: { name: "link-setup" }, standIn: true, signIn: true }, async (shell) => {
    ({ app } = shell);
    await waitFor("the signed-in page", () =>
      app.session.execute('return !!localStorage.getItem("kalvo_token") && !document.querySelector("input[type=password]")'),
    );
  });

  test("the device page fills in the code of the address and approves it for the signed-in account", async () => {
    const post = async (urlPath, body) =>
      (
        await fetch(`${API}${urlPath}`, {
          method: "POST",
          headers: { "content-type": "application/json" },
          body: JSON.stringify(body),
        })
      ).json();
    const code = await post("/oauth2/device/code", {});
    await app.session.navigate(`kalvo://localhost/index.html?user_code=${code.user_code.toLowerCase()}`);
    await waitFor(
      "the code in the field",
      async () => (await app.session.execute('return document.getElementById("device-code")?.value')) === code.user_code,
    );
    const approve = await element("button[type=submit]");
    await app.session.request("POST", `/element/${approve}/click`, {});
    await waitFor("the approved page", async () => (await text("h1")) === "Dispositivo aprovado");
    const granted = await post("/oauth2/token", {
      grant_type: "urn:ietf:params:oauth:grant-type:device_code",
      device_code: code.device_code,
    });
    assert.equal(granted.token_type, "Bearer");
    await waitFor("the start page again", async () => (await app.session.url()) === "kalvo://localhost/", { timeout: 6000 });
  });

  test("the setup page shows the three commands, and a copied one pastes back into a field", async () => {
    await app.session.execute(await bundleEntry("e2e/setupHarness.tsx"));
    await waitFor("the setup page", async () => (await text("h1")) === "Ligar uma máquina");
    const commands = await app.session.execute('return [...document.querySelectorAll("ol code")].map((c) => c.textContent)');
    assert.deepEqual(commands, ["curl -fsSL http://127.0.0.1:8787/cli/install.sh | bash", "kalvo login", "kalvo link"]);

    const copy = await element('button[aria-label="Copiar: kalvo login"]');
    await app.session.request("POST", `/element/${copy}/click`, {});
    await waitFor("the check mark", async () => (await text('button[aria-label="Copiar: kalvo login"]')) === "Copiado");

    await app.session.execute('const t = document.createElement("textarea"); t.id = "paste-here"; document.body.append(t);');
    const field = await element("#paste-here");
    await app.session.request("POST", `/element/${field}/click`, {});
    await app.session.request("POST", `/element/${field}/value`, { text: `${CONTROL}v${CONTROL}` });
    await waitFor(
      "the pasted command",
      async () => (await app.session.execute('return document.getElementById("paste-here").value')) === "kalvo login",
    );
    await waitFor("the copy button back", async () => (await text('button[aria-label="Copiar: kalvo login"]')) === "Copiar", {
      timeout: 5000,
    });
  });
});
