import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { control, requests, WEB } from "./env";
import { signIn, useBrowser } from "./fixture";
import { callsOf, shot } from "./smallPages";

const ENDED = "A tua sessão terminou. Inicia sessão de novo.";
const sideList = (page: Page) => page.getByRole("navigation", { name: "Zels" });
const refusals = async () => (await requests()).filter((r) => r.status === 401).length;

// What the main window tells the shell once nobody is signed in.
async function desktopEmptied(page: Page): Promise<void> {
  await expect
    .poll(async () => (await callsOf(page, "desktop_state")).at(-1)?.args)
    .toEqual({ state: { unread: 0, attention: 0, team: [], approvals: [] } });
  expect((await callsOf(page, "toast_hide")).length).toBeGreaterThan(0);
}

// The service ends a session the user did not end: the app signs out as if asked, says why,
// and the desktop keeps nothing of the account.
describe("a session the service ends", () => {
  const s = useBrowser({ desktop: true });

  it("after sign-in: the next refused call leads to the sign-in page with its text, and the desktop empties", async () => {
    const page = s.page;
    await signIn(page);
    await sideList(page).getByRole("button", { name: /^Rita/ }).waitFor();
    await expect.poll(async () => (await callsOf(page, "desktop_state")).at(-1)?.args).toMatchObject({ state: { attention: 4 } });
    await control("reset"); // every session ends
    // The next refused call is the click's, or the live events' reconnect when it comes first and
    // takes the side list away before the click.
    const signedOut = page.getByRole("heading", { name: "Entrar no Kalvo" });
    const tomas = sideList(page).getByRole("button", { name: /^Tomás/ });
    await Promise.race([tomas.click().catch(() => undefined), signedOut.waitFor()]);
    await signedOut.waitFor();
    await page.getByText(ENDED, { exact: true }).waitFor();
    await shot(page, "session-ended");
    expect(await page.getByRole("button", { name: "Tentar de novo" }).count()).toBe(0);
    expect(await page.evaluate(() => [localStorage.getItem("kalvo_token"), localStorage.getItem("kalvo_session_v1")])).toEqual([
      null,
      null,
    ]);
    await desktopEmptied(page);
    // nothing keeps asking with the refused token
    const refused = await refusals();
    await page.waitForTimeout(2500);
    expect(await refusals()).toBe(refused);

    // the next sign-in no longer says it
    await signIn(page);
    await sideList(page).waitFor();
    await page.getByRole("button", { name: "Terminar sessão" }).click();
    await page.getByRole("heading", { name: "Entrar no Kalvo" }).waitFor();
    expect(await page.getByText(ENDED).count()).toBe(0);
  });

  it("at start: a stored sign-in the service refuses says so and empties the desktop too", async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    await page.evaluate(() => localStorage.setItem("kalvo_token", "gone"));
    await page.reload();
    await page.getByText(ENDED, { exact: true }).waitFor();
    await desktopEmptied(page);
  });
});

describe("a start on a network that never answers", () => {
  const s = useBrowser({ desktop: false });

  it("falls back to the saved team with a retry once the calls time out, and comes up when they pass", async () => {
    const page = s.page;
    await signIn(page);
    await sideList(page).getByRole("button", { name: /^Rita/ }).waitFor();
    await control("fail-route", { method: "GET", path: "/auth/me", hang: true });
    await control("fail-route", { method: "GET", path: "/bots", hang: true });
    await page.reload();
    await sideList(page).getByRole("button", { name: /^Rita/ }).waitFor({ timeout: 25_000 });
    await page
      .getByText("Sem ligação ao serviço. A mostrar o que estava guardado.", { exact: true })
      .waitFor({ timeout: 25_000 });
    await page.getByRole("button", { name: "Terminar sessão" }).waitFor();
    await control("pass-route", { method: "GET", path: "/bots" });
    await page.getByRole("button", { name: "Tentar de novo" }).click();
    await expect.poll(() => page.getByRole("alert").count()).toBe(0);
  }, 60_000);
});
