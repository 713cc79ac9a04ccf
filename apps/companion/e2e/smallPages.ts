import type { Page } from "playwright-core";
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import { API, control, DEMO_EMAIL, DEMO_PASSWORD, WEB } from "./env";
import type { Session } from "./fixture";

export type Call = { cmd: string; args?: Record<string, unknown> };

// The small windows at their widths; their pages size to their content.
const SIZES = { tray: [372, 680], quick: [680, 720], toast: [392, 560] } as const;
export type SmallPage = keyof typeof SIZES;

// Signs in through the service and stores the token where the main window would.
export async function storeToken(s: Session): Promise<string> {
  const res = await fetch(`${API}/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email: DEMO_EMAIL, password: DEMO_PASSWORD }),
  });
  const { token } = (await res.json()) as { token: string };
  await s.context.addInitScript((t) => localStorage.setItem("kalvo_token", t), token);
  return token;
}

export async function openSmallPage(page: Page, name: SmallPage): Promise<void> {
  const [width, height] = SIZES[name];
  await page.setViewportSize({ width, height });
  await page.goto(`${WEB}/index.html?${name}=1`);
}

export const shellCalls = (page: Page) => page.evaluate(() => (window as unknown as { __shellCalls: Call[] }).__shellCalls);

export async function callsOf(page: Page, cmd: string): Promise<Call[]> {
  return (await shellCalls(page)).filter((c) => c.cmd === cmd);
}

// Waits until the page listens to the event, then sends it as the shell would.
export async function deliver(page: Page, event: string, payload: unknown): Promise<void> {
  await page.waitForFunction(
    (e) =>
      (window as unknown as { __shellCalls: Call[] }).__shellCalls.some((c) => c.cmd === "event|listen" && c.args?.event === e),
    event,
  );
  await page.evaluate(
    ([e, p]) => (window as unknown as { __KALVO_DELIVER__: (b: unknown[]) => void }).__KALVO_DELIVER__([[e, p]]),
    [event, payload] as const,
  );
}

// Screenshots for a look at the pages: written when KALVO_SHOTS names a folder.
export async function shot(page: Page, name: string): Promise<void> {
  const dir = process.env.KALVO_SHOTS;
  if (!dir) return;
  mkdirSync(dir, { recursive: true });
  await page.waitForTimeout(300);
  await page
    .locator("#root > *")
    .first()
    .screenshot({ path: resolve(dir, `${name}.png`), omitBackground: true });
}

// The ways the stored sign-in goes while a small page shows the team: a sign-out in the main
// window, or the service refusing the page's own decision (every session ended).
export const signInGoes = (s: Session) =>
  [
    [
      "a sign-out in the main window",
      async () => {
        const main = await s.context.newPage();
        await main.goto(`${WEB}/`);
        await main.getByRole("button", { name: "Terminar sessão" }).click();
        await main.getByRole("heading", { name: "Entrar no Kalvo" }).waitFor();
      },
    ],
    [
      "a decision the service refuses with 401",
      async () => {
        await control("reset");
        await s.page.getByRole("button", { name: "Aprovar" }).first().click();
      },
    ],
  ] as const;
