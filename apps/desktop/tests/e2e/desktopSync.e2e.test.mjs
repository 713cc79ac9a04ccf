// The main window's desktop sync in the real shell, against the stand-in service: the tray's
// state and tooltip follow the team, new approvals reach the toast window only while the user
// looks elsewhere, an approve from the tray is decided without showing the main window, and
// sign-out, or a session the service ends, leaves the tray, its panel, the quick window and the
// toast window with nothing of the account that left.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import os from "node:os";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { pageOf } from "./page.mjs";
import { geometry, requestClose, waitFor, windowOfWidth } from "./desktop.mjs";
import { signInMain } from "./service.mjs";
import { sniItem } from "./tray.mjs";
import { shellSuite } from "./shellSuite.mjs";

// How the desktop section writes this machine's memory.
const gigabytes = (mb) => `${mb % 1024 === 0 ? mb / 1024 : (mb / 1024).toFixed(1)} GB`;

// The tooltip's summary of a state, as the shell words it.
function summaryOf(state) {
  const working = state.team.filter((m) => m.state === "working" || m.state === "thinking" || m.background > 0).length;
  const waiting = Math.max(state.approvals.length, state.attention);
  const parts = [];
  if (working > 0) parts.push(`${working} a trabalhar`);
  if (waiting > 0) parts.push(`${waiting} à tua espera`);
  return parts.join(" · ") || "Tudo calmo";
}

describe("the desktop sync of the main window", () => {
  let service;
  let desktop;
  let app;
  let item;
  let mainWindow;

  const trayState = async () => {
    const { ok } = await app.invoke("main", "tray_state");
    return typeof ok === "string" ? JSON.parse(ok) : ok;
  };
  const tooltip = async () => /'([^']*)', ''\)>,\)$/.exec(await item.prop("ToolTip"))?.[1];
  const toasts = () => app.toasts();
  const mainShown = async () => (await geometry(desktop, mainWindow)).mapped;
  const hideMain = async () => {
    await requestClose(desktop, mainWindow);
    await waitFor("the main window to hide", async () => !(await mainShown()));
  };
  const showMain = async () => {
    await app.invoke("main", "tray_action", { id: "open" });
    await waitFor("the main page to have the focus", () =>
      app.session.execute('return document.visibilityState === "visible" && document.hasFocus()'),
    );
  };
  const pageText = async (label) => {
    await app.in(label);
    return app.session.execute("return document.body.innerText");
  };
  const listed = (id) =>
    waitFor(`approval ${id} in the tray`, async () => (await trayState()).approvals.some((a) => a.id === id));

  shellSuite({ desktop: { name: "desktop-sync", tray: "xfce4-panel" }, standIn: true }, async (shell) => {
    ({ service, desktop, app } = shell);
    item = await sniItem(desktop);
    mainWindow = await waitFor("the main window", () => windowOfWidth(desktop, 1440));
    await app.recordToasts();
    await signInMain(app);
  });

  test("after sign-in the tray holds the team and the pending approvals, and the tooltip reads their summary", async () => {
    const { bots } = await service.get("/bots");
    const pending = (await service.get("/os/approvals")).approvals.filter((a) => a.status === "pending");
    const state = await waitFor("the team in the tray", async () => {
      const s = await trayState();
      return s.team.length === bots.length && s.approvals.length === pending.length && s;
    });
    assert.deepEqual(
      state.team.map((m) => [m.id, m.name, m.color, m.status]),
      bots.map((b) => [b.id, b.name, b.color, b.status]),
    );
    assert.equal(state.team.find((m) => m.id === "b_marta").state, "paused");
    assert.deepEqual(
      state.approvals.map((a) => a.id),
      pending.map((a) => a.id),
    );
    const question = state.approvals.find((a) => a.id === "ap_conta");
    assert.deepEqual(question, {
      id: "ap_conta",
      title: "Tomás: Que conta devo usar para receber os pagamentos MB WAY?",
      question: true,
    });
    assert.equal(pending.length, 4);
    await waitFor("the tooltip", async () => (await tooltip()) === `Kalvo — ${summaryOf(state)}`);
    assert.match(await tooltip(), /4 à tua espera$/);
  });

  test("a new approval while the main window is hidden reaches the toast window with its payload", async () => {
    await hideMain();
    const before = (await toasts()).length;
    const { approval } = await service.control("approval", { bot_id: "b_rita", title: "Publicar o catálogo de **inverno**" });
    const toast = await waitFor("the toast", async () => (await toasts())[before]);
    assert.match(toast.id, /^\d+$/);
    assert.deepEqual(
      { ...toast, id: "" },
      {
        approvalId: approval.id,
        body: "Publicar o catálogo de inverno",
        botId: "b_rita",
        color: "#4f8dff",
        id: "",
        kind: "approval",
        seed: "b_rita",
        title: "Rita pede aprovação",
      },
    );
    await listed(approval.id);
  });

  test("a new approval while the main window has the focus raises no toast", async () => {
    await showMain();
    const before = (await toasts()).length;
    const { approval } = await service.control("approval", { bot_id: "b_ines", question: "Que fotografia uso na capa?" });
    await listed(approval.id);
    await sleep(500);
    assert.equal((await toasts()).length, before);
    // It is known now: hiding the window later does not toast it late, only what is new.
    await hideMain();
    const { approval: next } = await service.control("approval", { bot_id: "b_rita", title: "Rever os preços" });
    await waitFor("the next toast", async () => (await toasts()).some((t) => t.approvalId === next.id));
    assert.deepEqual(
      (await toasts()).slice(before).map((t) => t.approvalId),
      [next.id],
    );
  });

  test("approve:<id> from the tray decides in the service without showing the main window", async () => {
    if (await mainShown()) await hideMain();
    const { approval } = await service.control("approval", { bot_id: "b_duarte", title: "Pagar a fatura da luz" });
    await listed(approval.id);
    await app.invoke("tray", "tray_action", { id: `approve:${approval.id}` });
    await waitFor("the decision in the service", async () => {
      const found = (await service.get("/os/approvals")).approvals.find((a) => a.id === approval.id);
      return found.status === "approved";
    });
    await waitFor("the approval to leave the tray", async () => !(await trayState()).approvals.some((a) => a.id === approval.id));
    assert.equal(await mainShown(), false);
  });

  test("an agent the shell cannot read is refused as a whole: the tray keeps the last state it accepted", async () => {
    const kept = await trayState();
    const bad = {
      ...kept,
      team: [...kept.team, { id: "b_x", name: "Sem cor", state: "idle", unread: 0, background: 0, color: null, status: null }],
    };
    const answer = await app.invoke("main", "desktop_state", { state: bad });
    assert.match(answer.err, /invalid type: null, expected a string/);
    assert.deepEqual(await trayState(), kept);
  });

  test("bot:<id> shows the main window with that conversation open", async () => {
    // The focus taken first uses up the agent of the last toast, which would open after ours.
    await showMain();
    await hideMain();
    await app.invoke("tray", "tray_action", { id: "bot:b_tomas" });
    await waitFor("the main window", mainShown);
    await app.in("main");
    await waitFor("the conversation with Tomás", () =>
      app.session.execute(
        `return !!document.querySelector('section[aria-label="Conversa com Tomás"]')?.textContent.includes('O MB WAY falha na confirmação')`,
      ),
    );
  });

  test("a long reply is followed to its end as it streams, and stays where the user scrolls to", async () => {
    const page = pageOf(app.session);
    const log = "document.querySelector('[role=log][aria-label=\"Mensagens com Tomás\"]')";
    await service.control("long-next-run", { deltas: 1500 });
    await page.type("textbox", "Mensagem para Tomás", "Escreve o relatório todo");
    await page.click("button", "Enviar");
    await waitFor("a reply taller than three screens", () =>
      app.session.execute(`const el = ${log}; return el.scrollHeight > 3 * el.clientHeight;`),
    );
    await waitFor("the end followed", () =>
      app.session.execute(`const el = ${log}; return el.scrollHeight - el.scrollTop - el.clientHeight <= 80;`),
    );
    await app.session.execute(`${log}.scrollTop = 0;`);
    const height = await app.session.execute(`return ${log}.scrollHeight;`);
    await waitFor("the reply to grow", async () => (await app.session.execute(`return ${log}.scrollHeight;`)) > height + 400);
    assert.equal(await app.session.execute(`return ${log}.scrollTop;`), 0);
    await page.click("button", "Parar a resposta");
  });

  test('the tray action "settings" opens the settings, whose desktop section shows the facts of this machine', async () => {
    await app.invoke("tray", "tray_action", { id: "settings" });
    await waitFor("the main window", mainShown);
    await app.in("main");
    const section = 'section[aria-label="App de desktop"]';
    await waitFor("the desktop entry", () =>
      app.session.execute(
        `const entry = [...document.querySelectorAll('[role=dialog] nav button')].find((b) => b.textContent.startsWith('App de desktop'));
         entry?.click();
         return !!entry;`,
      ),
    );
    const text = await waitFor("the computer card", () =>
      app.session.execute(
        `const s = document.querySelector('${section}'); return s?.textContent.includes('Este computador') && s.textContent;`,
      ),
    );
    const version = /^VERSION_ID="?([^"\n]*)"?$/m.exec(readFileSync("/etc/os-release", "utf8"))?.[1];
    const cpus = os.cpus();
    for (const part of [
      "Versão0.1.0",
      "Ícone na barraAtivo",
      `Sistemalinux${version ? ` ${version}` : ""} · ${os.machine()}`,
      `Processador${cpus[0].model.trim()} · ${cpus.length} ${cpus.length === 1 ? "núcleo" : "núcleos"}`,
      `Memória${gigabytes(Math.floor(os.totalmem() / 1048576))}a app usa ~`,
    ])
      assert.ok(text.includes(part), `${part} in ${text}`);
    assert.match(text, /a app usa ~[1-9]\d* MB/);
  });

  test("a reload of the main page keeps the tray: no empty state on the way", async () => {
    const { bots } = await service.get("/bots");
    await app.record("tray", "kalvo-tray-state");
    const teamLoads = async () => (await service.requests()).filter((r) => r.method === "GET" && r.path === "/bots").length;
    const loadsBefore = await teamLoads();
    await app.in("main");
    await app.session.execute("location.reload()");
    await waitFor("the main screen again", () =>
      app.session.execute("return !!document.querySelector('nav[aria-label=\"Zels\"]')"),
    );
    // An empty state on the way would go before the reloaded page has its team.
    await waitFor("the reloaded page's team", async () => (await teamLoads()) > loadsBefore);
    assert.equal((await trayState()).team.length, bots.length);
    const applied = await app.recorded("tray", "kalvo-tray-state");
    assert.deepEqual(
      applied.filter((state) => !state.team?.length),
      [],
    );
  });

  test("sign-out empties the tray and takes the toasts of the account that left with it", async () => {
    if (await mainShown()) await hideMain();
    const toastWindow = await waitFor("the toast window", () => windowOfWidth(desktop, 392));
    const cards = async () => {
      await app.in("toast");
      return app.session.execute("return document.querySelectorAll('button[aria-label=\"Fechar\"]').length");
    };
    const { approval } = await service.control("approval", { bot_id: "b_rita", title: "Encomendar caixas" });
    await listed(approval.id);
    await waitFor("the toast on screen", async () => (await geometry(desktop, toastWindow)).mapped && (await cards()) > 0);

    await app.in("main");
    await app.session.execute("document.querySelector('button[aria-label=\"Terminar sessão\"]').click()");
    await waitFor("an empty tray", async () => {
      const s = await trayState();
      return s.unread === 0 && s.attention === 0 && s.team.length === 0 && s.approvals.length === 0;
    });
    await waitFor("the tooltip", async () => (await tooltip()) === "Kalvo — Tudo calmo");
    await waitFor("the toast window hidden", async () => !(await geometry(desktop, toastWindow)).mapped);
    assert.equal(await cards(), 0);

    // Signed in again, a new toast comes without the cards of before. (An agent's reply that
    // ends meanwhile may toast beside it: only the approvals are counted.)
    await signInMain(app);
    await waitFor("the team and its approvals in the tray", async () => (await trayState()).approvals.length > 0);
    const { approval: next } = await service.control("approval", { bot_id: "b_ines", title: "Trocar a fotografia da capa" });
    // a reply's toast alone may come first
    await waitFor(
      "the new toast",
      async () =>
        (await geometry(desktop, toastWindow)).mapped && (await cards()) > 0 && /pede aprovação/.test(await pageText("toast")),
    );
    await listed(next.id);
    const shown = await pageText("toast");
    assert.equal(shown.split("pede aprovação").length - 1, 1, shown);
    assert.match(shown, /Trocar a fotografia da capa/);
  });

  // The stored sign-in goes, asked for or not: the tray panel and the quick window drop the
  // account at once, while hidden, and show their signed-out state on the next show.
  const panelHolds = async () => /à tua espera/.test(await pageText("tray")) && /Aprovar/.test(await pageText("tray"));
  const signedOutWays = [
    [
      '"Terminar sessão" in the main window',
      async () => {
        await app.in("main");
        await app.session.execute("document.querySelector('button[aria-label=\"Terminar sessão\"]').click()");
      },
    ],
    [
      "a session the service ends",
      async () => {
        await service.control("reset");
        // its live event makes the main window ask the service again, and get refused
        await service.control("approval", { bot_id: "b_rita", title: "Rever o orçamento" });
        await waitFor("the sign-in page saying why", async () =>
          (await pageText("main")).includes("A tua sessão terminou. Inicia sessão de novo."),
        );
      },
    ],
  ];
  for (const [way, signOut] of signedOutWays) {
    test(`${way}: the tray, the panel, the quick window and the toasts keep nothing of the account`, async () => {
      const toastWindow = await waitFor("the toast window", () => windowOfWidth(desktop, 392));
      await app.in("main");
      if (await app.session.execute("return !!document.querySelector('input[type=email]')")) await signInMain(app);
      await waitFor("the team in the tray", async () => (await trayState()).team.length > 0);
      await item.call("org.kde.StatusNotifierItem.Activate", "640", "10");
      await waitFor("the panel with the approvals", panelHolds);
      await app.invoke("tray", "panel_hide");
      await waitFor("the quick page with the team", async () => (await pageText("quick")).includes("Chefe"));

      await signOut();
      await waitFor("an empty tray", async () => {
        const s = await trayState();
        return s.team.length === 0 && s.approvals.length === 0 && s.attention === 0;
      });
      await waitFor("the tooltip", async () => (await tooltip()) === "Kalvo — Tudo calmo");
      // hidden, not shown again yet
      await waitFor("the panel emptied", async () => !(await panelHolds()));
      await waitFor("the quick page's sign-in prompt", async () =>
        (await pageText("quick")).includes("Entra na app para falares com a tua equipa."),
      );
      assert.doesNotMatch(await pageText("quick"), /Chefe|Aprovar/);
      await waitFor("the toast window hidden", async () => !(await geometry(desktop, toastWindow)).mapped);

      await item.call("org.kde.StatusNotifierItem.Activate", "640", "10");
      await waitFor("the panel shown", async () => (await geometry(desktop, await windowOfWidth(desktop, 372))).mapped);
      await sleep(1000);
      assert.equal(await panelHolds(), false, await pageText("tray"));
      assert.match(await pageText("tray"), /A carregar…/);
      await app.invoke("tray", "panel_hide");

      const quickWindow = await windowOfWidth(desktop, 680);
      await desktop.x("xdotool", ["key", "--clearmodifiers", "alt+space"]);
      await waitFor("the quick window shown", async () => (await geometry(desktop, quickWindow)).mapped);
      assert.match(await pageText("quick"), /Entra na app para falares com a tua equipa\./);
      await app.invoke("quick", "quick_hide");
    });
  }
});
