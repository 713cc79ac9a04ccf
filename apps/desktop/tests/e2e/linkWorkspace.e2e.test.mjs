// This computer's Link workspace in the real shell, with the stand-in engine as KALVO_BIN: chosen
// in the side list once online, it talks to the engine the shell runs (agent_start, agent_send),
// creating a session in a chosen folder, streaming a prompt, answering a permission request from
// its card, and listing the session.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { childrenOf, standInEngine, waitFor } from "./desktop.mjs";
import { pageOf } from "./page.mjs";
import { shellSuite } from "./shellSuite.mjs";

const MACHINES = 'section[aria-labelledby="sidebar-machines"]';
const COMPOSER = "Instrução para o agente em Este computador";

describe("this computer's Link workspace in the shell", () => {
  let desktop;
  let app;
  let page;
  let folder;
  const engines = () => childrenOf(app.pid()).filter((p) => p.cmdline.includes(standInEngine) && p.state !== "Z");
  const machineRows = () =>
    app.session.execute(
      `return [...document.querySelectorAll('${MACHINES} button')].map((b) => b.innerText.replace(/\\s+/g, ' ').trim())`,
    );
  // The engine keeps each session as a JSON file in the app's home.
  const storedSessions = () => {
    const dir = path.join(desktop.dirs.home, ".kalvo/standin-sessions");
    return fs.readdirSync(dir).map((f) => JSON.parse(fs.readFileSync(path.join(dir, f), "utf8")));
  };
  const send = async (prompt) => {
    const box = await page.find("textbox", COMPOSER);
    await waitFor("the instruction box enabled", () => page.read(box, "!el.disabled"));
    await page.type("textbox", COMPOSER, prompt);
    await page.click("button", "Enviar instrução");
  };

  shellSuite({ desktop: { name: "link-workspace" }, standIn: true, signIn: true }, (shell) => {
    ({ desktop, app } = shell);
    folder = path.join(desktop.dirs.home, "obra");
    fs.mkdirSync(folder);
    page = pageOf(app.session);
  });

  test("its workspace creates a session in a chosen folder through the engine the shell runs", async () => {
    let rows;
    await waitFor(
      "this computer online at the head of the machines",
      async () => (rows = await machineRows())[0] === "Este computador Ligada",
      { timeout: 60000 },
    ).catch((error) => {
      throw new Error(`${error.message}; the rows: ${JSON.stringify(rows)}`);
    });
    await page.click("button", { includes: "Este computador" }, { within: MACHINES });
    // the header: the machine's name over its status line
    const header = () =>
      app.session.execute(
        'return [...document.querySelectorAll("header")].find((h) => h.querySelector("h1")?.textContent === "Este computador")?.innerText ?? null',
      );
    await waitFor("the workspace of this computer, online", async () => /^Ligada/m.test((await header()) ?? ""), {
      timeout: 30000,
    });
    assert.equal(engines().length, 1, "agent_start started one engine, a child of the app");

    await page.click("button", "Nova sessão");
    await page.type("textbox", "Outra pasta", folder);
    await page.click("button", "Abrir");
    await page.waitForText("Sessão nova em obra. Diz ao agente o que precisas.");
    await waitFor("the session stored by the engine", () => storedSessions().some((s) => s.cwd === folder));
  });

  test("a prompt streams the agent's reply into the transcript", async () => {
    await send("olá, resume o projeto");
    await page.waitForText("Recebi: «olá, resume o projeto».", { timeout: 30000 });
    await page.waitForText("Li o README e corri os testes");
    await waitFor("the turn to end", async () => (await page.all("button", "Parar o agente")).length === 0, { timeout: 30000 });
  });

  test("a permission request is answered from its card and the agent goes on", async () => {
    await send("editar a saudação");
    const card = 'section[aria-label="O agente pede aprovação"]';
    await waitFor("the request card", async () => (await page.all("region", "O agente pede aprovação")).length === 1, {
      timeout: 30000,
    });
    const labels = await app.session.execute(
      `return [...document.querySelector('${card}').querySelectorAll('button')].map((b) => b.textContent.trim())`,
    );
    for (const label of ["Permitir", "Permitir sempre", "Recusar"]) assert.ok(labels.includes(label), `${label} in ${labels}`);
    await page.click("button", "Permitir", { within: card });
    await page.waitForText("Alterei src/saudacao.ts (simulado: nenhum ficheiro foi escrito).", { timeout: 30000 });
    assert.equal((await page.all("region", "O agente pede aprovação")).length, 0);

    const stored = storedSessions().find((s) => s.cwd === folder);
    const edit = stored.history.filter((u) => u.toolCallId?.endsWith("-editar")).at(-1);
    assert.equal(edit.status, "completed", 'the engine got "Permitir"');
  });

  test("the session is then listed with its title and folder", async () => {
    const row = await page.find(
      "button",
      { includes: "olá, resume o projeto" },
      { within: '[aria-label="Sessões desta máquina"]' },
    );
    assert.match(await page.read(row, "el.innerText"), /obra/);
    assert.equal(engines().length, 1, "one engine the whole time");
  });
});
