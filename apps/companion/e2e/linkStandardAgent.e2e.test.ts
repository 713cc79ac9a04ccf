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
const sessionRows = (page: Page) => page.locator('[aria-label="Sessões desta máquina"] button');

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
      await page.getByText("Ainda não há sessões nesta máquina.").waitFor({ timeout: 20_000 });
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
});
