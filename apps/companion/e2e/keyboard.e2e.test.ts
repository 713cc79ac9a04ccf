import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { DEMO_EMAIL, DEMO_PASSWORD, WEB } from "./env";
import { signIn, useBrowser } from "./fixture";
import { deliver } from "./smallPages";

const SLOW = { timeout: 90_000 };

const hasFocus = (target: Locator) => target.evaluate((el) => el === document.activeElement);
const focusWithin = (target: Locator) => target.evaluate((el) => el.contains(document.activeElement));

// Presses Tab (Shift+Tab going back) until the target has the focus, the way a
// keyboard user walks to it; fails when it is not reached.
async function tabTo(page: Page, target: Locator, { back = false, max = 60 } = {}): Promise<void> {
  for (let i = 0; i < max; i++) {
    if (await hasFocus(target)) return;
    await page.keyboard.press(back ? "Shift+Tab" : "Tab");
  }
  throw new Error(`Tab never reached ${target.toString()}`);
}

// Every press of Tab and of Shift+Tab, twice round the dialog, keeps the focus in it.
async function expectTrapped(page: Page, dialog: Locator): Promise<void> {
  const stops = await dialog.evaluate(
    (el) => el.querySelectorAll("button:not([disabled]), input, textarea, [tabindex='0'], a[href]").length,
  );
  for (const key of ["Tab", "Shift+Tab"])
    for (let i = 0; i < 2 * stops + 2; i++) {
      await page.keyboard.press(key);
      expect(await focusWithin(dialog), `${key} #${i + 1}`).toBe(true);
    }
}

describe("the main screen with the keyboard alone", () => {
  const s = useBrowser({ desktop: false });

  it("signs in, switches agents, sends, opens and closes the settings and the operations centre, decides", SLOW, async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    const email = page.getByLabel("Email");
    await tabTo(page, email);
    await page.keyboard.type(DEMO_EMAIL);
    await tabTo(page, page.getByLabel("Palavra-passe"));
    await page.keyboard.type(DEMO_PASSWORD);
    await page.keyboard.press("Enter");
    await page.getByRole("log", { name: "Mensagens com Chefe" }).waitFor();

    const rita = page.getByRole("navigation", { name: "Zels" }).getByRole("button", { name: /^Rita/ });
    await tabTo(page, rita);
    await page.keyboard.press("Enter");
    const log = page.getByRole("log", { name: "Mensagens com Rita" });
    await log.waitFor();
    const composer = page.getByLabel("Mensagem para Rita", { exact: true });
    expect(await composer.getAttribute("placeholder")).toBe("Mensagem para Rita…");
    await tabTo(page, composer);
    await page.keyboard.type("Olá pelo teclado");
    await page.keyboard.press("Enter");
    await log.getByText("Olá pelo teclado", { exact: true }).waitFor();

    // the settings take the focus, keep it, and give it back
    const settingsButton = page.getByRole("button", { name: "Definições" });
    await tabTo(page, settingsButton, { back: true });
    await page.keyboard.press("Enter");
    const settings = page.getByRole("dialog", { name: "Definições" });
    await settings.waitFor();
    await expect.poll(() => hasFocus(settings.getByLabel("Procurar nas definições"))).toBe(true);
    await expectTrapped(page, settings);
    await page.keyboard.press("Escape");
    await settings.waitFor({ state: "detached" });
    expect(await hasFocus(settingsButton)).toBe(true);

    // the operations centre likewise; an approval is decided inside it
    const teamButton = page.getByRole("button", { name: "Centro de operações" });
    await tabTo(page, teamButton, { back: true });
    await page.keyboard.press("Enter");
    const team = page.getByRole("dialog", { name: "Centro de operações" });
    const newsletter = team.getByRole("listitem", { name: /Enviar a newsletter/ });
    await newsletter.waitFor();
    expect(await focusWithin(team)).toBe(true);
    await expectTrapped(page, team);
    await tabTo(page, newsletter.getByRole("button", { name: "Aprovar" }));
    await page.keyboard.press("Enter");
    await newsletter.waitFor({ state: "detached" });
    // on to the next decision's button
    const onNext = (items: Element[]) =>
      items.some((li) => li.contains(document.activeElement) && document.activeElement!.tagName === "BUTTON");
    expect(await team.getByRole("listitem").evaluateAll(onNext)).toBe(true);
    await page.keyboard.press("Tab");
    expect(await focusWithin(team)).toBe(true);
    await page.keyboard.press("Escape");
    await team.waitFor({ state: "detached" });
    expect(await hasFocus(teamButton)).toBe(true);
  });
});

describe("dialogs over dialogs and the narrow window, with the keyboard", () => {
  const s = useBrowser({ desktop: true });

  const trayAction = (page: Page, action: string) => deliver(page, "kalvo-tray-action", { action, id: "" });

  it("the settings over the operations centre take the focus and give it back to it", SLOW, async () => {
    const page = s.page;
    await signIn(page);
    await page.getByRole("button", { name: "Centro de operações" }).click();
    const team = page.getByRole("dialog", { name: "Centro de operações" });
    const approve = team.getByRole("listitem", { name: /Enviar a newsletter/ }).getByRole("button", { name: "Aprovar" });
    await approve.waitFor();
    await tabTo(page, approve);
    await trayAction(page, "settings");
    const settings = page.getByRole("dialog", { name: "Definições" });
    await settings.waitFor();
    await expect.poll(() => focusWithin(settings)).toBe(true);
    await expectTrapped(page, settings);
    await page.keyboard.press("Escape");
    await settings.waitFor({ state: "detached" });
    expect(await hasFocus(approve)).toBe(true);

    // opened under the settings, the operations centre leaves the focus in them
    await page.keyboard.press("Escape");
    await team.waitFor({ state: "detached" });
    await page.getByRole("button", { name: "Definições" }).click();
    await expect.poll(() => focusWithin(settings)).toBe(true);
    await trayAction(page, "team");
    await team.waitFor();
    await page.keyboard.press("Tab");
    expect(await focusWithin(settings)).toBe(true);
    await page.keyboard.press("Escape");
    await settings.waitFor({ state: "detached" });
    expect(await focusWithin(team)).toBe(true);
  });

  it("at 420 px the side list's drawer closes on Escape, and the selected section scrolls into view", SLOW, async () => {
    const page = s.page;
    await page.setViewportSize({ width: 420, height: 760 });
    await signIn(page);
    await page.getByRole("log", { name: "Mensagens com Chefe" }).waitFor();
    // closed, the drawer is out of Tab's way
    const sidebar = page.locator("aside.sidebar");
    for (let i = 0; i < 25; i++) {
      await page.keyboard.press("Tab");
      expect(await focusWithin(sidebar), `Tab #${i + 1}`).toBe(false);
    }
    const open = page.getByRole("button", { name: "Abrir lista" });
    await open.click();
    const drawer = page.locator("aside.sidebar[data-drawer]");
    await drawer.waitFor();
    expect(await focusWithin(drawer)).toBe(true);
    await page.keyboard.press("Escape");
    await drawer.waitFor({ state: "detached" });
    expect(await hasFocus(open)).toBe(true);

    await open.click();
    await page.getByRole("button", { name: "Definições" }).click();
    const settings = page.getByRole("dialog", { name: "Definições" });
    const desktop = settings.getByRole("button", { name: /App de desktop/ });
    await tabTo(page, desktop);
    await page.keyboard.press("Enter");
    await settings.getByText("Versão").waitFor();
    const strip = (await settings.locator(".settings-sections").boundingBox())!;
    await expect
      .poll(async () => {
        const entry = (await desktop.boundingBox())!;
        return entry.x >= strip.x && entry.x + entry.width <= strip.x + strip.width + 0.5;
      })
      .toBe(true);
    await page.keyboard.press("Escape");
    await settings.waitFor({ state: "detached" });
    await drawer.waitFor();
    expect(await hasFocus(drawer.getByRole("button", { name: "Definições" }))).toBe(true);

    // widened, the list is in place again and no longer holds the focus
    await page.setViewportSize({ width: 1280, height: 760 });
    await drawer.waitFor({ state: "detached" });
    await tabTo(page, page.getByLabel("Mensagem para Chefe", { exact: true }));
  });
});
