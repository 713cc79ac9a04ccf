import { describe, expect, it } from "vitest";
import { WEB } from "./env";
import { defaults, recordDefaults, useBrowser } from "./fixture";
import { keepOffline } from "./offline.mjs";

describe("an ordinary browser (no host object)", () => {
  const s = useBrowser({ desktop: false });

  it("registers the service worker, which caches the shell", async () => {
    await s.page.goto(`${WEB}/`);
    const script = await s.page.evaluate(async () => (await navigator.serviceWorker.ready).active?.scriptURL);
    expect(script).toBe(`${WEB}/sw.js`);
    const cached = await s.page.evaluate(async () =>
      (await (await caches.open("kalvo-shell-v2")).keys()).map((r) => new URL(r.url).pathname),
    );
    expect(cached).toEqual(
      expect.arrayContaining(["/", "/manifest.webmanifest", "/favicon.svg", "/icons/icon-192.png", "/icons/icon-512.png"]),
    );
  });

  it("adds no desktop behaviour: no class, browser keys and menus untouched", async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    await page.getByLabel("Email").waitFor();
    expect(
      await page.evaluate(() => [typeof (window as { __KALVO__?: unknown }).__KALVO__, document.documentElement.className]),
    ).toEqual(["undefined", ""]);
    await recordDefaults(page);
    await page.locator("h1").click();
    await page.keyboard.press("Control+f");
    await page.locator("h1").click({ button: "right" });
    expect(await defaults(page)).toEqual([
      ["key:Control+f", false],
      ["menu:h1", false],
    ]);
  });

  it("a desktop page address renders its page with no shell to talk to", async () => {
    await s.page.goto(`${WEB}/index.html?tray=1`);
    await s.page.getByText("Centro de comando").waitFor();
    expect(await s.page.evaluate(() => document.documentElement.className)).toBe("tray");
  });

  it("a lost page chunk reloads the window once, then gives up", async () => {
    // No service worker here: once it controls the reloaded page it fetches the chunk itself,
    // past the route that makes the chunk a lost one.
    const context = await s.context.browser()!.newContext({ serviceWorkers: "block" });
    await keepOffline(context);
    const page = await context.newPage();
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    const shell = await (await fetch(`${WEB}/`)).text();
    // what a server answers for a file that a newer build no longer has
    await page.route(/\/assets\/ToastPanel-[\w-]{8}\.js$/, (route) =>
      route.fulfill({ status: 200, contentType: "text/html", body: shell }),
    );
    let loads = 0;
    page.on("load", () => (loads += 1));
    await page.goto(`${WEB}/index.html?toast`);
    await expect.poll(() => loads, { timeout: 15000 }).toBe(2);
    // the second failure gives up: wait for it, then make sure no third load followed
    await expect.poll(() => errors.length, { timeout: 15000 }).toBe(1);
    await page.waitForTimeout(1000);
    expect(loads).toBe(2);
    expect(Number(await page.evaluate(() => sessionStorage.getItem("kalvo_chunk_reload")))).toBeGreaterThan(0);
    // Giving up is the one failure a small window has no boundary for: the lost chunk itself.
    expect(errors).toEqual([expect.stringMatching(/ToastPanel-[\w-]{8}\.js/)]);
    await context.close();
  });

  it("serves the page shell with the four shared chunks preloaded and nothing inline", async () => {
    const html = await (await fetch(`${WEB}/`)).text();
    const preloads = [...html.matchAll(/rel="modulepreload"[^>]*href="\/assets\/([^"]+)-[\w-]{8}\.js"/g)].map((m) => m[1]);
    expect(preloads).toEqual(["jsx-runtime", "index.es", "api", "Lockup"]);
    expect(html).toMatch(/<script type="module" crossorigin src="\/assets\/index-[\w-]{8}\.js"><\/script>/);
    expect(html).toMatch(/<link rel="stylesheet" crossorigin href="\/assets\/index-[\w-]{8}\.css">/);
    expect(html).not.toMatch(/<script(?![^>]*\bsrc=)[^>]*>/);
    expect(html).not.toMatch(/<style|style=|Content-Security-Policy/i);
  });
});
