import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { control, requests } from "./env";
import { signIn, useBrowser } from "./fixture";

const BOTS = { method: "GET", path: "/bots" };
const sideList = (page: Page) => page.getByRole("navigation", { name: "Zels" });
const listCalls = async () => (await requests()).filter((r) => r.method === "GET" && r.path === "/bots").length;

// The first agent list fails, as at a start before the network is up: the
// screen says why, offers a retry and a way out, and comes up by itself.
describe("the main screen when its first agent list fails", () => {
  const s = useBrowser({ desktop: false });

  it("a 503 is retried by itself: the main screen comes as soon as the list does", async () => {
    const page = s.page;
    await control("fail-route", { ...BOTS, status: 503, error: "Serviço em manutenção." });
    await signIn(page);
    await page.getByRole("alert").getByText("Serviço em manutenção.", { exact: true }).waitFor();
    await page.getByRole("button", { name: "Tentar de novo" }).waitFor();
    await expect.poll(listCalls, { timeout: 5000 }).toBeGreaterThanOrEqual(2);
    await control("pass-route", BOTS);
    await sideList(page).getByRole("button", { name: /^Rita/ }).waitFor({ timeout: 10_000 });
    expect(await page.getByRole("alert").count()).toBe(0);
  });

  it("a dropped connection on a fresh profile says so, without claiming saved data; online again loads at once", async () => {
    const page = s.page;
    await control("fail-route", { ...BOTS, abrupt: true });
    await signIn(page);
    const alert = page.getByRole("alert");
    await alert.getByText("Sem ligação ao serviço.", { exact: true }).waitFor();
    // three failures: the next try by itself is 4 s away
    await expect.poll(listCalls, { timeout: 8000 }).toBeGreaterThanOrEqual(3);
    await control("pass-route", BOTS);
    // what the browser says when its network comes back (Playwright's offline
    // emulation never comes back online under the page's service worker)
    await page.evaluate(() => window.dispatchEvent(new Event("online")));
    await sideList(page).getByRole("button", { name: /^Rita/ }).waitFor({ timeout: 2000 });
  });

  it("the button tries again at once, and sign-out leads back to the sign-in page", async () => {
    const page = s.page;
    await control("fail-route", { ...BOTS, status: 503 });
    await signIn(page);
    await expect.poll(listCalls, { timeout: 8000 }).toBeGreaterThanOrEqual(3);
    await control("pass-route", BOTS);
    await page.getByRole("button", { name: "Tentar de novo" }).click();
    await sideList(page).waitFor({ timeout: 2000 });

    await page.getByRole("button", { name: "Terminar sessão" }).click();
    await page.getByLabel("Email").waitFor();
    await control("fail-route", { ...BOTS, status: 503 });
    await signIn(page);
    await page.getByRole("alert").waitFor();
    await page.getByRole("button", { name: "Terminar sessão" }).click();
    await page.getByLabel("Email").waitFor();
  });
});
