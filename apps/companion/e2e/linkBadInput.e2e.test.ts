import { hostname } from "node:os";
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { control } from "./env";
import { signIn, useBrowser } from "./fixture";
import { accountToken, linkMachine, listedDevices, type Machine } from "./linkPeers";

// What the stand-in agent's "hostil" turn and the odd rows below carry: HTML that would add an
// element or run a script, terminal escapes and bidirectional controls.
const MARKUP = '<img src=x onerror="window.__injected=1"><b id="injetado">negrito</b><script>window.__injected=1</script>';
const HOSTILE = `${MARKUP} \u001b[31mvermelho\u001b[0m\u001b]0;janela\u0007 \u202eodnum\u202c \u2066isolado\u2069\u200f`;
const SHOWN = '<b id="injetado">negrito</b>';
const MACHINES = 'section[aria-labelledby="sidebar-machines"]';
const MACHINE_ID = "maquina-hostil";

// Polls the hub's list with a sign-in of its own until the machine is there and online.
async function waitUntilOnline(id: string) {
  const token = await accountToken();
  for (let i = 0; !(await listedDevices(token)).some((d) => d.id === id && d.online); i++) {
    if (i > 200) throw new Error(`machine ${id} did not come online`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const megabytes = (text: string, mb: number) => text.repeat(Math.ceil((mb << 20) / text.length));

// Nothing of the markup became an element or ran, and the page still answers and takes input.
async function expectInert(page: Page) {
  expect(
    await page.evaluate(() => ({
      element: document.getElementById("injetado") !== null,
      image: document.querySelector('img[src="x"]') !== null,
      ran: "__injected" in window,
    })),
  ).toEqual({ element: false, image: false, ran: false });
}

async function expectResponsive(box: Locator) {
  await box.fill("ainda respondes?");
  expect(await box.inputValue()).toBe("ainda respondes?");
  await box.fill("");
}

const header = (page: Page) => page.locator(".link-workspace > header h1").first();

describe("bad input from a Link machine and its hub", () => {
  const s = useBrowser({ desktop: false });
  let machine: Machine;
  const name = hostname();

  beforeAll(async () => {
    machine = await linkMachine(MACHINE_ID);
    await waitUntilOnline(MACHINE_ID);
  });
  afterAll(() => machine?.stop());

  // Seconds each heavy step took on this run, printed once: megabytes of text cost layout time.
  const took: string[] = [];
  afterAll(() => console.log(`bad input in Chromium: ${took.join(", ")}`));
  async function timed<T>(label: string, step: () => Promise<T>): Promise<T> {
    const t0 = Date.now();
    const result = await step();
    took.push(`${label} ${((Date.now() - t0) / 1000).toFixed(1)} s`);
    return result;
  }

  async function openMachine(page: Page) {
    const row = page.locator(`${MACHINES} button`, { hasText: name }).first();
    await row.getByText("Ligada").waitFor({ timeout: 20_000 });
    await row.click();
    await expect.poll(() => header(page).textContent(), { timeout: 20_000 }).toBe(name);
  }

  it(
    "a folder, session title, tool output and diff of megabytes with markup, escapes and bidi controls are shown as text",
    { timeout: 600_000 },
    async () => {
      const { page } = s;
      await signIn(page);
      await openMachine(page);
      const composer = page.locator(`textarea[aria-label="Instrução para o agente em ${name}"]`);

      await page.getByRole("button", { name: "Nova sessão" }).click();
      await page.getByLabel("Outra pasta").fill(`/tmp/${megabytes(HOSTILE, 1)}`);
      await timed("a session in a folder of 1 MB", async () => {
        await page.getByRole("button", { name: "Abrir", exact: true }).click();
        await page.getByText(/^Sessão nova em /).waitFor({ timeout: 120_000 });
      });
      await expectInert(page);

      await composer.fill("hostil");
      await page.locator('button[aria-label="Enviar instrução"], button[title="Enviar instrução"]').first().click();
      const card = page.locator('section[aria-label="O agente pede aprovação"]');
      await timed("the turn to its request (a title of 1 MB, 3 MB of output, 3 MB of diff)", () =>
        card.waitFor({ timeout: 240_000 }),
      );
      await timed("the diff opened", async () => {
        await card.locator(".link-diff-toggle").click({ timeout: 120_000 });
        await expect.poll(() => card.innerText(), { timeout: 120_000 }).toContain(`+ ${MARKUP}`);
      });
      expect(await card.innerText()).toContain(`− ${MARKUP}`);
      await expectInert(page);
      await card.locator("button", { hasText: /^Permitir$/ }).click({ timeout: 120_000 });
      await card.waitFor({ state: "detached", timeout: 120_000 });

      // every item open: the reasoning, the tool group and its first call's output
      const log = page.locator('[role="log"]');
      await expect.poll(() => page.locator('button[aria-label="Parar o agente"]').count(), { timeout: 120_000 }).toBe(0);
      await log.locator("button", { hasText: "Raciocínio" }).click({ timeout: 120_000 });
      await log.locator(".link-tools > .tool-steps-summary").first().click({ timeout: 120_000 });
      await log.locator("button.link-tool-row", { hasText: "Terminal" }).first().click({ timeout: 120_000 });
      const shown = await log.innerText();
      // the thought, the plan, the call's subject and output, the agent's text
      expect(shown.split(SHOWN).length).toBeGreaterThan(5);
      expect(shown).toContain("vermelho");
      await expectInert(page);

      // the session list shows the title the agent gave, a megabyte of it
      expect(await page.locator('[aria-label="Sessões desta máquina"]').first().innerText()).toContain(SHOWN);
      await expectResponsive(composer);
    },
  );

  it(
    "a machine listed twice, one with an empty id and one named with megabytes of markup leave one row per machine and a usable page",
    { timeout: 600_000 },
    async () => {
      const { page } = s;
      const base = { platform: "linux", version: "0.4.2-standin", cwd: "/srv", firstSeen: 1, lastSeen: Date.now(), clients: 0 };
      await control("link/listing", {
        devices: [
          { ...base, id: MACHINE_ID, name: "Duplicada", online: true },
          { ...base, id: "", name: "Sem identificador", online: true },
          { ...base, id: "marcacao", name: megabytes(HOSTILE, 2), online: true },
        ],
      });
      await signIn(page);
      const rows = page.locator(`${MACHINES} button`);
      await timed("a side list with a machine name of 2 MB", () =>
        rows.filter({ hasText: "<script>" }).waitFor({ timeout: 120_000 }),
      );
      expect(await page.locator(MACHINES).innerText()).toContain(SHOWN);
      await expectInert(page);
      // one row per machine: the first record of an id, none without an id
      const names = await rows.evaluateAll((all) => all.map((b) => (b.textContent ?? "").slice(0, 40)));
      expect(names.filter((n) => n.startsWith(name))).toHaveLength(1);
      expect(names.some((n) => n.startsWith("Duplicada") || n.startsWith("Sem identificador"))).toBe(false);

      // the machine with the odd name: its workspace names it as text, cut to a label
      // (the hub has no such machine to reach)
      await timed("its workspace", async () => {
        await rows.filter({ hasText: "<script>" }).click({ timeout: 120_000 });
        await expect.poll(async () => (await header(page).textContent()) ?? "", { timeout: 120_000 }).toContain("<script>");
      });
      expect((await header(page).textContent())!.length).toBeLessThan(1000);
      await expectInert(page);

      // the real machine still opens and works
      await openMachine(page);
      const composer = page.locator(`textarea[aria-label="Instrução para o agente em ${name}"]`);
      await expectResponsive(composer);
      await composer.fill("olá, ainda aí?");
      await composer.press("Enter");
      await page.getByText("Recebi: «olá, ainda aí?».").waitFor({ timeout: 60_000 });
      await expectInert(page);
    },
  );
});
