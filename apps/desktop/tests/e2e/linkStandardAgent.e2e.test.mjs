// A standard ACP agent nobody here wrote as this computer's engine in the real shell: the SDK's
// example agent (no session loading, no listing, no vendor extension) behind a small wrapper
// that answers --version, run by the shell through agent_start and agent_send.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { startApp } from "./app.mjs";
import { repoRoot, waitFor } from "./desktop.mjs";
import { pageOf } from "./page.mjs";
import { signInMain } from "./service.mjs";
import { shellSuite } from "./shellSuite.mjs";

const EXAMPLE_AGENT = process.env.KALVO_ACP_EXAMPLE_AGENT || path.resolve(repoRoot, "../shared/peers/acp-example-agent.mjs");
const MACHINES = 'section[aria-labelledby="sidebar-machines"]';
const COMPOSER = "Instrução para o agente em Este computador";
const SESSIONS = '[aria-label="Sessões desta máquina"]';
const UNLISTED_EMPTY = "Este agente não mostra as suas sessões: aqui aparecem as que abrires nesta app.";
const SESSION_GONE = "Esta sessão já não existe na máquina. Escolhe outra ou começa uma nova.";

describe(
  "a standard agent as the local engine in the shell",
  { skip: !fs.existsSync(EXAMPLE_AGENT) && "no example agent" },
  () => {
    let shell;
    let desktop;
    let app;
    let page;
    let appOptions;
    const machineRows = () =>
      app.session.execute(
        `return [...document.querySelectorAll('${MACHINES} button')].map((b) => b.innerText.replace(/\\s+/g, ' ').trim())`,
      );
    const sessionRows = () =>
      app.session.execute(
        `return [...document.querySelectorAll('${SESSIONS} button')].map((b) => b.innerText.replace(/\\s+/g, ' ').trim())`,
      );
    const alerts = () => app.session.execute('return [...document.querySelectorAll("[role=alert]")].map((a) => a.innerText)');
    const send = async (prompt) => {
      const box = await page.find("textbox", COMPOSER);
      await waitFor("the instruction box enabled", () => page.read(box, "!el.disabled"));
      await page.type("textbox", COMPOSER, prompt);
      await page.click("button", "Enviar instrução");
    };

    shellSuite(
      {
        desktop: { name: "link-standard-agent" },
        standIn: true,
        signIn: true,
        app: (desktop) => {
          const wrapper = path.join(desktop.dirs.home, "example-engine");
          fs.writeFileSync(
            wrapper,
            `#!/bin/sh\nif [ "$1" = "--version" ]; then echo "acp-example 0.12.0"; exit 0; fi\nexec '${process.execPath}' '${EXAMPLE_AGENT}'\n`,
            { mode: 0o755 },
          );
          appOptions = { env: { KALVO_BIN: wrapper } };
          return appOptions;
        },
      },
      (started) => {
        shell = started;
        ({ desktop, app } = shell);
        page = pageOf(app.session);
      },
    );

    test("opens without an alert, ends its turn in the lists, and reopens a session from what was kept", async () => {
      await waitFor("this computer online", async () => (await machineRows())[0] === "Este computador Ligada", {
        timeout: 60000,
      });
      await page.click("button", { includes: "Este computador" }, { within: MACHINES });
      await page.waitForText(UNLISTED_EMPTY, { timeout: 30000 });
      assert.deepEqual(await alerts(), []);

      await send("olá");
      const card = 'section[aria-label="O agente pede aprovação"]';
      await waitFor("the request card", async () => (await page.all("region", "O agente pede aprovação")).length === 1, {
        timeout: 30000,
      });
      await page.click("button", "Permitir", { within: card });
      await page.waitForText("successfully updated the configuration", { timeout: 30000 });
      await waitFor("the turn to end", async () => (await page.all("button", "Parar o agente")).length === 0, { timeout: 30000 });
      await waitFor("the session no longer working", async () => {
        const rows = await sessionRows();
        return rows.length === 1 && !rows[0].includes("a trabalhar");
      });
      await waitFor("this computer no longer working", async () => (await machineRows())[0] === "Este computador Ligada");

      // another session, then back to the first: what the page kept, and why nothing more
      await new Promise((r) => setTimeout(r, 1600));
      await page.click("button", "Nova sessão");
      await page.type("textbox", "Outra pasta", desktop.dirs.home);
      await page.click("button", "Abrir");
      await waitFor("two sessions listed", async () => (await sessionRows()).length === 2);
      await page.click("button", { includes: "olá" }, { within: SESSIONS });
      await page.waitForText("Este agente não consegue repetir a sessão");
      assert.match(await page.bodyText(), /Let me start by reading some files/);
      assert.deepEqual(await alerts(), []);
    });

    test("stopping a turn answers its waiting permission, and the kept sessions outlive a restart", async () => {
      await send("mais uma");
      await waitFor("the request card", async () => (await page.all("region", "O agente pede aprovação")).length === 1, {
        timeout: 30000,
      });
      await page.click("button", "Parar o agente");
      await waitFor("the card gone", async () => (await page.all("region", "O agente pede aprovação")).length === 0, {
        timeout: 5000,
      });
      await waitFor("the turn to end", async () => (await page.all("button", "Parar o agente")).length === 0, { timeout: 10000 });
      await waitFor("this computer no longer working", async () => (await machineRows())[0] === "Este computador Ligada");
      await new Promise((r) => setTimeout(r, 1600));

      // a new shell starts a new engine, which knows none of the old sessions
      await app.stop();
      app = shell.app = await startApp(desktop, appOptions);
      page = pageOf(app.session);
      await app.in("main");
      const signedOut = await waitFor(
        "the main page",
        () =>
          app.session.execute(
            "return document.querySelector('input[type=email]') ? 'form' : document.querySelector('" +
              MACHINES +
              "') ? 'in' : null",
          ),
        { timeout: 30000 },
      );
      if (signedOut === "form") await signInMain(app);
      await waitFor("this computer online", async () => (await machineRows())[0] === "Este computador Ligada", {
        timeout: 60000,
      });
      await page.click("button", { includes: "Este computador" }, { within: MACHINES });
      await waitFor("the kept session listed", async () => (await sessionRows()).some((row) => row.includes("olá")));
      await page.click("button", { includes: "olá" }, { within: SESSIONS });
      await page.waitForText("Este agente não consegue repetir a sessão");
      assert.match(await page.bodyText(), /successfully updated the configuration/);
      assert.equal((await page.all("region", "O agente pede aprovação")).length, 0);

      await send("ainda aí?");
      const box = await page.find("textbox", COMPOSER);
      await waitFor("the session said gone", async () => (await page.read(box, "el.placeholder")) === SESSION_GONE);
      assert.equal(await page.read(box, "el.disabled"), true);
      assert.ok(!(await sessionRows()).some((row) => row.includes("olá")));
      assert.deepEqual(await alerts(), []);
    });
  },
);
