import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { createServer, type ViteDevServer } from "vite";
import { expect } from "vitest";
import { startKalvo, type Login } from "./engine";
import { API, control, DEMO_EMAIL, DEMO_PASSWORD } from "./env";

export const HARNESS = "http://127.0.0.1:5173/e2e/workspaceHarness.html";

// Vite serving the test-only workspace page, as for the setup page's tests.
export async function startHarnessServer(): Promise<ViteDevServer> {
  const root = resolve(import.meta.dirname, "..");
  const vite = await createServer({
    root,
    configFile: resolve(root, "vite.config.ts"),
    server: { port: 5173, strictPort: true },
    logLevel: "error",
  });
  await vite.listen();
  return vite;
}

export async function signInToken(): Promise<string> {
  const res = await fetch(`${API}/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email: DEMO_EMAIL, password: DEMO_PASSWORD }),
  });
  return ((await res.json()) as { token: string }).token;
}

export interface Machine {
  id: string;
  home: string;
  link: Login;
  stop(): void;
}

// A machine of the demo account connected by `kalvo link`, with a credential the
// stand-in minted, its sessions kept in its own home.
export async function linkMachine(token: string): Promise<Machine> {
  const home = mkdtempSync(join(tmpdir(), "kalvo-machine-"));
  const { credential } = await control<{ credential: string }>("link/credential");
  mkdirSync(join(home, ".kalvo"), { recursive: true, mode: 0o700 });
  writeFileSync(join(home, ".kalvo", "link_credential"), `${credential}\n`);
  chmodSync(join(home, ".kalvo", "link_credential"), 0o600);
  const link = startKalvo("link", home);
  const id = () => {
    try {
      return readFileSync(join(home, ".kalvo", "agent_id"), "utf8").trim();
    } catch {
      return "";
    }
  };
  const online = async () => {
    const res = await fetch(`${API}/link/devices`, { headers: { authorization: `Bearer ${token}` } });
    const { devices } = (await res.json()) as { devices: { id: string; online: boolean }[] };
    return devices.some((d) => d.id === id() && d.online);
  };
  await expect.poll(online, { timeout: 15_000 }).toBe(true);
  return {
    id: id(),
    home,
    link,
    stop: () => {
      link.child.kill("SIGKILL");
      rmSync(home, { recursive: true, force: true });
    },
  };
}

export async function openWorkspace(page: Page, token: string, machine: string): Promise<void> {
  await page.goto(HARNESS);
  await page.evaluate((t) => localStorage.setItem("kalvo_token", t), token);
  await page.goto(`${HARNESS}?device=${encodeURIComponent(machine)}`);
  await page
    .locator("header")
    .getByText(/^Ligada/)
    .waitFor({ timeout: 15_000 });
}

export const composer = (page: Page) => page.getByRole("textbox", { name: /^Instrução para o agente em / });

export async function instruct(page: Page, text: string): Promise<void> {
  await composer(page).fill(text);
  await composer(page).press("Enter");
}

// Screenshots for a person to look at, when KALVO_SCREENS names a folder for them.
export async function screenshot(page: Page, name: string): Promise<void> {
  const dir = process.env.KALVO_SCREENS;
  if (dir) await page.screenshot({ path: join(dir, `${name}.png`) });
}
