// A standard ACP agent nobody here wrote (the SDK's example agent, which can neither replay nor
// list sessions and has no vendor extension) linked through the stand-in hub, in Chromium.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { exampleAgentMachine, exampleAgentThere } from "./exampleAgent";
import { signIn, useBrowser } from "./fixture";
import { accountToken, listedDevices } from "./linkPeers";

const ID = "agente-exemplo";
const NAME = "Agente de exemplo";
const machines = (page: Page) => page.getByRole("region", { name: /^Máquinas/ });
const machineStatus = (page: Page) =>
  machines(page)
    .locator("li button", { has: page.getByText(NAME, { exact: true }) })
    .locator("span.block")
    .last();
const UNLISTED_EMPTY = "Este agente não mostra as suas sessões: aqui aparecem as que abrires nesta app.";
const SESSION_GONE = "Esta sessão já não existe na máquina. Escolhe outra ou começa uma nova.";
const sessionRows = (page: Page) => page.locator('[aria-label="Sessões desta máquina"] button');
const composer = (page: Page) => page.locator(`textarea[aria-label="Instrução para o agente em ${NAME}"]`);
const requestCard = (page: Page) => page.locator('section[aria-label="O agente pede aprovação"]');
const stopButton = (page: Page) => page.locator('button[aria-label="Parar o agente"]');

async function openMachine(page: Page) {
  await machineStatus(page).getByText("Ligada").waitFor({ timeout: 20_000 });
  await machines(page).getByText(NAME, { exact: true }).click();
}

// A prompt whose one permission is allowed, up to the end of its turn.
async function allowedTurn(page: Page, prompt: string) {
  await composer(page).fill(prompt);
  await composer(page).press("Enter");
  await requestCard(page)
    .locator("button", { hasText: /^Permitir$/ })
    .click({ timeout: 30_000 });
  await expect.poll(() => stopButton(page).count(), { timeout: 30_000 }).toBe(0);
}

describe.skipIf(!exampleAgentThere)("a standard agent through the hub", () => {
  const s = useBrowser({ desktop: false });
  let machine: Awaited<ReturnType<typeof exampleAgentMachine>>;

  beforeAll(async () => {
    machine = await exampleAgentMachine(ID, NAME);
    const token = await accountToken();
    for (let i = 0; !(await listedDevices(token)).some((d) => d.id === ID && d.online); i++) {
      if (i > 150) throw new Error(`machine ${ID} did not come online`);
      await new Promise((r) => setTimeout(r, 100));
    }
  });
  afterAll(() => machine?.stop());

  it(
    "opens without an alert, ends its turn in both lists, and reopens a session from what was kept",
    { timeout: 120_000 },
    async () => {
      const { page } = s;
      await signIn(page);
      await machineStatus(page).getByText("Ligada").waitFor({ timeout: 20_000 });
      await machines(page).getByText(NAME, { exact: true }).click();
      // the agent cannot list its sessions: the list does not say the machine has none
      await page.getByText(UNLISTED_EMPTY).waitFor({ timeout: 20_000 });
      expect(await page.getByText("Ainda não há sessões nesta máquina.").count()).toBe(0);
      expect(await page.getByRole("alert").count()).toBe(0);

      const box = page.locator(`textarea[aria-label="Instrução para o agente em ${NAME}"]`);
      await box.fill("olá");
      await box.press("Enter");
      const card = page.locator('section[aria-label="O agente pede aprovação"]');
      await card.waitFor({ timeout: 30_000 });
      expect(await sessionRows(page).first().innerText()).toContain("a trabalhar");
      await expect.poll(() => machineStatus(page).textContent()).toBe("À espera de ti");
      await card.locator("button", { hasText: /^Permitir$/ }).click();
      await page.getByText("successfully updated the configuration", { exact: false }).waitFor({ timeout: 30_000 });

      // the prompt answered: neither the session nor the machine works any longer
      await expect.poll(() => page.locator('button[aria-label="Parar o agente"]').count(), { timeout: 30_000 }).toBe(0);
      await expect.poll(() => sessionRows(page).first().innerText(), { timeout: 10_000 }).not.toContain("a trabalhar");
      await expect.poll(() => machineStatus(page).textContent(), { timeout: 10_000 }).toBe("Ligada");

      // another session, then back to the first: what this page kept, and why nothing more
      await page.waitForTimeout(1600); // the finished turn's transcript is saved
      await page.getByRole("button", { name: "Nova sessão" }).click();
      await page.getByLabel("Outra pasta").fill("/projeto/outra");
      await page.getByRole("button", { name: "Abrir", exact: true }).click();
      await page.getByText(/^Sessão nova em outra/).waitFor({ timeout: 20_000 });
      await expect.poll(() => sessionRows(page).count()).toBe(2);
      await sessionRows(page).last().click();
      await page.getByText("Este agente não consegue repetir a sessão", { exact: false }).waitFor({ timeout: 20_000 });
      expect(await page.locator('[role="log"]').innerText()).toContain("Let me start by reading some files");
      expect(await page.getByRole("alert").count()).toBe(0);

      expect(machine.heard).not.toContain("session/load");
      expect(machine.heard).not.toContain("session/list");
      expect(machine.heard).toContain("session/prompt");
    },
  );

  it("stopping a turn that waits on a permission answers it as cancelled, so the turn ends", { timeout: 90_000 }, async () => {
    const { page } = s;
    await signIn(page);
    await openMachine(page);
    await composer(page).fill("olá");
    await composer(page).press("Enter");
    await requestCard(page).waitFor({ timeout: 30_000 });
    await stopButton(page).click();
    await expect.poll(() => requestCard(page).count(), { timeout: 5_000 }).toBe(0);
    await expect.poll(() => stopButton(page).count(), { timeout: 10_000 }).toBe(0);
    await expect.poll(() => machineStatus(page).textContent(), { timeout: 10_000 }).toBe("Ligada");
    expect(await sessionRows(page).first().innerText()).not.toContain("a trabalhar");
    expect(await page.getByText("O agente está a trabalhar…").count()).toBe(0);
    expect(machine.heard).toContain("session/cancel");
    // the session takes the next prompt
    await allowedTurn(page, "outra vez");
    expect(await page.getByRole("alert").count()).toBe(0);
  });

  it("keeps the sessions opened here over a reload, then says when the agent lost one", { timeout: 150_000 }, async () => {
    const { page } = s;
    await signIn(page);
    await openMachine(page);
    await allowedTurn(page, "primeiro pedido");
    await allowedTurn(page, "segundo pedido");
    await page.waitForTimeout(1600); // the finished turn's transcript is saved

    await page.reload();
    await openMachine(page);
    await expect.poll(() => sessionRows(page).count(), { timeout: 20_000 }).toBe(1);
    expect(await sessionRows(page).first().innerText()).toContain("primeiro pedido");
    expect(await page.getByText(UNLISTED_EMPTY).count()).toBe(0);
    expect(await page.getByText(/primeira sessão nesta máquina/).count()).toBe(0);
    await sessionRows(page).first().click();
    await page.getByText("Este agente não consegue repetir a sessão", { exact: false }).waitFor({ timeout: 20_000 });
    const log = page.locator('[role="log"]');
    expect(await log.innerText()).toContain("segundo pedido");
    expect(await log.innerText()).toContain("successfully updated the configuration");
    // the same agent still holds the session: it takes a prompt after the reload
    await allowedTurn(page, "terceiro pedido");

    // a new agent process knows none of the old sessions
    machine.stop();
    machine = await exampleAgentMachine(ID, NAME);
    await machineStatus(page).getByText("Ligada").waitFor({ timeout: 30_000 });
    await expect.poll(() => composer(page).isEnabled(), { timeout: 20_000 }).toBe(true);
    await composer(page).fill("quarto pedido");
    await composer(page).press("Enter");
    await expect.poll(() => composer(page).getAttribute("placeholder"), { timeout: 20_000 }).toBe(SESSION_GONE);
    expect(await composer(page).isDisabled()).toBe(true);
    // the list is drawn apart from the composer, in a render of its own
    await expect.poll(() => sessionRows(page).count(), { timeout: 5_000 }).toBe(0);
    expect(await stopButton(page).count()).toBe(0);
    expect(await log.innerText()).toContain("terceiro pedido");

    // nor is it listed again after another reload
    await page.reload();
    await openMachine(page);
    await page.getByText(UNLISTED_EMPTY).waitFor({ timeout: 20_000 });
  });
});
