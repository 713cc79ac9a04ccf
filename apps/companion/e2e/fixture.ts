import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, expect } from "vitest";
import { launchOptions } from "./browser.mjs";
import { control, DEMO_EMAIL, DEMO_PASSWORD, WEB } from "./env";
import { keepOffline } from "./offline.mjs";
import { simulatedHostScript } from "./simulatedHost";

export interface Session {
  context: BrowserContext;
  page: Page;
  // uncaught exceptions of the page: every test ends with none
  errors: string[];
}

// One browser per file, a fresh context (storage, service workers) per test,
// the service's data seeded afresh before each.
export function useBrowser(options: { desktop: boolean }) {
  let browser: Browser;
  const session = {} as Session;

  beforeAll(async () => {
    // A file's own set-up starts from a clean service too: a forced failure the last file's
    // last test never used would otherwise hit its first request.
    await control("reset");
    browser = await chromium.launch(launchOptions());
  });
  afterAll(async () => {
    await browser?.close();
  });
  beforeEach(async () => {
    await control("reset");
    session.context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    await keepOffline(session.context);
    if (options.desktop) await session.context.addInitScript({ content: simulatedHostScript() });
    session.page = await session.context.newPage();
    session.errors = [];
    session.page.on("pageerror", (error) => session.errors.push(error.message));
  });
  afterEach(async () => {
    await session.context?.close();
    expect(session.errors).toEqual([]);
  });
  return session;
}

export async function signIn(page: Page, password = DEMO_PASSWORD): Promise<void> {
  await page.goto(`${WEB}/`);
  await page.getByLabel("Email").fill(DEMO_EMAIL);
  await page.getByLabel("Palavra-passe").fill(password);
  await page.getByRole("button", { name: "Entrar" }).click();
}

// Records, at the window in the bubbling phase, whether each key press and
// context menu had its default prevented by then.
export async function recordDefaults(page: Page): Promise<void> {
  await page.evaluate(() => {
    const log: [string, boolean][] = [];
    Object.defineProperty(window, "__defaults", { value: log });
    window.addEventListener(
      "keydown",
      (e) =>
        ["Control", "Shift", "Alt", "Meta"].includes(e.key) ||
        log.push([`key:${e.ctrlKey ? "Control+" : ""}${e.key}`, e.defaultPrevented]),
    );
    window.addEventListener("contextmenu", (e) =>
      log.push([`menu:${(e.target as Element).tagName.toLowerCase()}`, e.defaultPrevented]),
    );
  });
}

export const defaults = (page: Page) =>
  page.evaluate(() => (window as unknown as { __defaults: [string, boolean][] }).__defaults);
