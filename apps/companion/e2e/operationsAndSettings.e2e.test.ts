import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { control, requests } from "./env";
import { signIn, useBrowser } from "./fixture";

// Each test signs in and loads the main screen before it starts.
const SLOW = { timeout: 60_000 };

async function openOperations(page: Page) {
  await signIn(page);
  await page.getByRole("button", { name: "Centro de operações" }).click();
  const dialog = page.getByRole("dialog", { name: "Centro de operações" });
  await dialog.getByText("Enviar a newsletter de lançamento a 1240 clientes").waitFor();
  return dialog;
}

async function openSettings(page: Page) {
  await signIn(page);
  await page.getByRole("button", { name: "Definições" }).click();
  const dialog = page.getByRole("dialog", { name: "Definições" });
  await dialog.waitFor();
  return dialog;
}

describe("the operations centre", () => {
  const s = useBrowser({ desktop: false });

  it("decides an approval with the service; the approval leaves and does not come back", SLOW, async () => {
    const dialog = await openOperations(s.page);
    const item = dialog.getByRole("listitem", { name: /Enviar a newsletter/ });
    await item.getByRole("button", { name: "Aprovar" }).click();
    await item.waitFor({ state: "detached" });
    await expect.poll(async () => (await requests()).some((r) => r.path === "/os/op" && r.status === 200)).toBe(true);
    // the live change reloads the centre, which now has the approval decided
    await expect.poll(async () => (await requests()).filter((r) => r.path === "/os/overview").length).toBeGreaterThan(1);
    expect(await dialog.getByRole("listitem", { name: /Enviar a newsletter/ }).count()).toBe(0);
    expect(await dialog.getByText("Publicar a página da campanha de Natal").count()).toBe(1);
    await s.page.screenshot({ path: "e2e/shots/operations.png" });
  });

  it("a refused decision brings the approval back with the service's reason", SLOW, async () => {
    const dialog = await openOperations(s.page);
    await control("fail-next", { status: 409, body: { error: "Este pedido já foi decidido." } });
    const item = dialog.getByRole("listitem", { name: /Publicar a página da campanha/ });
    await item.getByRole("button", { name: "Recusar" }).click();
    await dialog.getByRole("alert").filter({ hasText: "Não foi possível decidir: Este pedido já foi decidido." }).waitFor();
    expect(await item.count()).toBe(1);
  });

  it("Escape and the close button close it", SLOW, async () => {
    const dialog = await openOperations(s.page);
    await s.page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    await s.page.getByRole("button", { name: "Centro de operações" }).click();
    await dialog.getByRole("button", { name: "Fechar" }).click();
    await dialog.waitFor({ state: "detached" });
  });
});

describe("the settings dialog in a browser", () => {
  const s = useBrowser({ desktop: false });

  it("has no “App de desktop” entry and no “Esta app” group, not even through the search", SLOW, async () => {
    const dialog = await openSettings(s.page);
    const nav = dialog.getByRole("navigation", { name: "Secções" });
    await nav.getByRole("button", { name: /Conta/ }).waitFor();
    expect(await nav.getByRole("group", { name: "Esta app" }).count()).toBe(0);
    expect(await nav.getByRole("button", { name: /App de desktop/ }).count()).toBe(0);
    await dialog.getByLabel("Procurar nas definições").fill("atualizações");
    await nav.getByText("Nada encontrado.").waitFor();
    await dialog.getByLabel("Procurar nas definições").fill("som");
    expect(await nav.getByRole("button").allTextContents()).toEqual([expect.stringContaining("Notificações e sons")]);
    await nav.getByRole("button", { name: /Notificações e sons/ }).click();
    await dialog.getByRole("switch", { name: "Máquinas" }).waitFor();
    await s.page.screenshot({ path: "e2e/shots/settings-browser.png" });
    await s.page.mouse.click(5, 5);
    await dialog.waitFor({ state: "detached" });
  });
});

describe("the settings dialog in the desktop (simulated host)", () => {
  const s = useBrowser({ desktop: true });

  it("lists the desktop section last, with the app's facts", SLOW, async () => {
    const dialog = await openSettings(s.page);
    const nav = dialog.getByRole("navigation", { name: "Secções" });
    const entries = await nav.getByRole("button").allTextContents();
    expect(entries.at(-1)).toContain("App de desktop");
    await nav
      .getByRole("group", { name: "Esta app" })
      .getByRole("button", { name: /App de desktop/ })
      .click();
    await dialog.getByText("Versão").waitFor();
    expect(await dialog.getByText("0.1.0").count()).toBe(1);
    expect(await dialog.getByText("⌥Espaço").count()).toBe(1);
    await s.page.screenshot({ path: "e2e/shots/settings-desktop.png" });
  });

  it(
    "in a narrow window the sections sit above the body, which keeps the width: nothing wraps, overlaps or is cut",
    SLOW,
    async () => {
      const page = s.page;
      await page.setViewportSize({ width: 420, height: 760 });
      await signIn(page);
      // the side list is a drawer here
      await page.getByRole("button", { name: "Abrir lista" }).click();
      await page.getByRole("button", { name: "Definições" }).click();
      const dialog = page.getByRole("dialog", { name: "Definições" });
      await dialog.getByRole("button", { name: /App de desktop/ }).click();
      const section = dialog.getByRole("region", { name: "App de desktop" });
      await section.getByText("Versão").waitFor();
      const box = async (locator: ReturnType<Page["locator"]>) => (await locator.boundingBox())!;
      const nav = await box(dialog.getByRole("navigation", { name: "Secções" }));
      const body = await box(section);
      expect(nav.y + nav.height).toBeLessThanOrEqual(body.y);
      expect(body.width).toBeGreaterThan(300);
      // the title on one line
      const title = await box(dialog.getByRole("heading", { name: "App de desktop" }));
      expect(title.height).toBeLessThan(30);
      const label = await box(section.getByText("Atalho global", { exact: true }));
      const caption = await box(section.getByText("abre a janela rápida", { exact: true }));
      expect(label.x + label.width <= caption.x || label.y + label.height <= caption.y).toBe(true);
      for (const value of ["0.1.0", "⌥Espaço"])
        expect(await section.getByText(value, { exact: true }).evaluate((el) => el.scrollWidth <= el.clientWidth)).toBe(true);
      await page.screenshot({ path: "e2e/shots/settings-narrow.png" });
    },
  );

  // the shell's tray actions open one pane over the other
  const trayAction = (page: Page, action: string) =>
    page.evaluate(
      (a) =>
        (window as unknown as { __KALVO_DELIVER__: (b: unknown) => void }).__KALVO_DELIVER__([
          ["kalvo-tray-action", { action: a, id: "" }],
        ]),
      action,
    );

  it("Escape closes the top-most pane only: the settings over the operations centre, and the other way round", SLOW, async () => {
    const page = s.page;
    const operations = await openOperations(page);
    const settings = page.getByRole("dialog", { name: "Definições" });
    await trayAction(page, "settings");
    await settings.waitFor();
    await page.keyboard.press("Escape");
    await settings.waitFor({ state: "detached" });
    expect(await operations.isVisible()).toBe(true);
    await page.keyboard.press("Escape");
    await operations.waitFor({ state: "detached" });

    // opened after, but drawn under the settings: the settings go first
    await page.getByRole("button", { name: "Definições" }).click();
    await trayAction(page, "team");
    await operations.waitFor();
    await page.keyboard.press("Escape");
    await settings.waitFor({ state: "detached" });
    expect(await operations.isVisible()).toBe(true);
  });
});
