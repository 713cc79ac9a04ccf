import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { seriousViolations } from "./axe";
import { WEB } from "./env";
import { signIn, useBrowser } from "./fixture";
import { deliver, openSmallPage, storeToken, type SmallPage } from "./smallPages";

const SLOW = { timeout: 90_000 };
const WIDTHS = [1280, 420] as const;

async function atWidth(page: Page, width: number) {
  await page.setViewportSize({ width, height: 800 });
}

async function signedIn(page: Page) {
  await signIn(page);
  await page.getByRole("log", { name: "Mensagens com Chefe" }).waitFor();
}

// Opens the side list where it is a drawer, so its buttons can be reached.
async function sideList(page: Page) {
  const open = page.getByRole("button", { name: "Abrir lista" });
  if (await open.isVisible()) await open.click();
}

describe.each(WIDTHS)("no serious accessibility violation at %i px", (width) => {
  const s = useBrowser({ desktop: true });

  it("the sign-in page", SLOW, async () => {
    await atWidth(s.page, width);
    await s.page.goto(`${WEB}/`);
    await s.page.getByRole("button", { name: "Entrar" }).waitFor();
    expect(await seriousViolations(s.page)).toEqual([]);
  });

  it("the conversation screen and the operations centre", SLOW, async () => {
    const page = s.page;
    await atWidth(page, width);
    await signedIn(page);
    await page.locator("aside.sidebar").getByText("Este computador").waitFor({ state: "attached" });
    expect(await seriousViolations(page)).toEqual([]);
    await sideList(page);
    await page.getByRole("button", { name: "Centro de operações" }).click();
    const dialog = page.getByRole("dialog", { name: "Centro de operações" });
    await dialog.getByText("Enviar a newsletter de lançamento a 1240 clientes").waitFor();
    expect(await seriousViolations(page)).toEqual([]);
  });

  it("every settings section", SLOW, async () => {
    const page = s.page;
    await atWidth(page, width);
    await signedIn(page);
    await sideList(page);
    await page.getByRole("button", { name: "Definições" }).click();
    const dialog = page.getByRole("dialog", { name: "Definições" });
    const entries = dialog.getByRole("navigation", { name: "Secções" }).getByRole("button");
    await entries.first().waitFor();
    const count = await entries.count();
    expect(count).toBeGreaterThan(2);
    for (let i = 0; i < count; i++) {
      const label = (await entries.nth(i).locator("span span").first().textContent())!;
      await entries.nth(i).click();
      await dialog.getByRole("heading", { name: label, exact: true, level: 2 }).waitFor();
      if (label === "App de desktop") await dialog.getByText("Versão").waitFor();
      expect({ [label]: await seriousViolations(page) }).toEqual({ [label]: [] });
    }
  });
});

describe("no serious accessibility violation in the small windows' pages", () => {
  const s = useBrowser({ desktop: true });
  const ready: Record<SmallPage, (page: Page) => Promise<void>> = {
    tray: (page) => page.getByRole("region", { name: "À tua espera" }).waitFor(),
    quick: (page) => page.locator("[aria-pressed]", { hasText: "Chefe" }).waitFor(),
    toast: async (page) => {
      await deliver(page, "kalvo-toast", {
        id: "ap",
        title: "O Chefe pede a tua aprovação",
        body: "Enviar a newsletter de lançamento a 1240 clientes",
        botId: "b_chefe",
        kind: "approval",
        approvalId: "ap_newsletter",
        color: "#c58fb0",
      });
      await page.getByRole("button", { name: "Aprovar" }).waitFor();
    },
  };

  it.each(Object.keys(ready) as SmallPage[])("the %s page", async (name) => {
    await storeToken(s);
    await openSmallPage(s.page, name);
    await ready[name](s.page);
    expect(await seriousViolations(s.page)).toEqual([]);
  });
});
