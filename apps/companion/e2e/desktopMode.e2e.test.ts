import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { WEB } from "./env";
import { defaults, recordDefaults, signIn, useBrowser } from "./fixture";

type Call = { cmd: string; args?: Record<string, unknown> };
const shellCalls = (page: Page) => page.evaluate(() => (window as unknown as { __shellCalls: Call[] }).__shellCalls);

describe("a desktop window (simulated host object)", () => {
  const s = useBrowser({ desktop: true });

  it("marks the page as desktop and never registers the service worker", async () => {
    await s.page.goto(`${WEB}/`);
    await s.page.getByLabel("Email").waitFor();
    await s.page.waitForLoadState("load");
    expect(await s.page.evaluate(() => document.documentElement.classList.contains("desktop"))).toBe(true);
    expect(await s.page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length)).toBe(0);
  });

  it("swallows browser shortcuts but lets copy through, and the page still hears every key", async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    await page.getByLabel("Email").waitFor();
    await recordDefaults(page);
    await page.locator("h1").click();
    for (const key of ["Control+r", "F5", "Control+=", "Control+f", "Control+c"]) await page.keyboard.press(key);
    expect(await defaults(page)).toEqual([
      ["key:Control+r", true],
      ["key:F5", true],
      ["key:Control+=", true],
      ["key:Control+f", true],
      ["key:Control+c", false],
    ]);
  });

  it("copy and paste still work in a field", async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    await s.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: WEB });
    const email = page.getByLabel("Email");
    await email.fill("ana@kalvo.test");
    await email.press("Control+a");
    await email.press("Control+c");
    const password = page.getByLabel("Palavra-passe");
    await password.click();
    await password.press("Control+v");
    expect(await password.inputValue()).toBe("ana@kalvo.test");
  });

  it("shows the context menu only in fields", async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    await page.getByLabel("Email").waitFor();
    await recordDefaults(page);
    await page.locator("h1").click({ button: "right" });
    await page.getByLabel("Email").click({ button: "right" });
    expect(await defaults(page)).toEqual([
      ["menu:h1", true],
      ["menu:input", false],
    ]);
  });

  it("hands an external link to the opener and stays on the page", async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    await page.getByLabel("Email").waitFor();
    await page.evaluate(() => {
      const a = document.createElement("a");
      a.href = "https://exemplo.pt/ajuda";
      a.textContent = "Ajuda";
      document.body.append(a);
    });
    await page.getByRole("link", { name: "Ajuda" }).click();
    await page.waitForTimeout(200);
    expect(page.url()).toBe(`${WEB}/`);
    const opened = (await shellCalls(page)).filter((c) => c.cmd === "opener|open_url");
    expect(opened).toEqual([{ cmd: "opener|open_url", args: { url: "https://exemplo.pt/ajuda" } }]);
  });

  it("signs in and out the same way as in a browser", async () => {
    await signIn(s.page);
    await s.page.getByRole("button", { name: "Terminar sessão" }).click();
    await s.page.getByRole("heading", { name: "Entrar no Kalvo" }).waitFor();
  });

  it('"quick" and "tray" together show the quick page with both classes', async () => {
    await s.page.goto(`${WEB}/index.html?quick=1&tray=1`);
    await s.page.getByText("Entra na app para falares com a tua equipa.").waitFor();
    const classes = await s.page.evaluate(() => [...document.documentElement.classList].sort());
    expect(classes).toEqual(["desktop", "quick", "tray"]);
  });

  it("a toast window loads only its own page chunk beside the start set", async () => {
    const scripts: string[] = [];
    s.page.on("request", (r) => {
      if (r.resourceType() === "script") scripts.push(new URL(r.url()).pathname.replace(/-[\w-]{8}\.js$/, ""));
    });
    await s.page.goto(`${WEB}/index.html?toast`);
    // the empty toast page hides its window once it runs
    await s.page.waitForFunction(() =>
      (window as unknown as { __shellCalls: Call[] }).__shellCalls.some((c) => c.cmd === "toast_hide"),
    );
    expect(scripts.sort()).toEqual([
      "/assets/Lockup",
      "/assets/ToastPanel",
      "/assets/api",
      "/assets/index",
      "/assets/index.es",
      "/assets/jsx-runtime",
    ]);
  });
});
