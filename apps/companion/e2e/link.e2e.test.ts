import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createServer, type ViteDevServer } from "vite";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startKalvo, type Login } from "./engine";
import { API, WEB } from "./env";
import { signIn, useBrowser } from "./fixture";

describe("kalvo login approved in the device page", () => {
  const s = useBrowser({ desktop: false });
  let login: Login | null = null;
  let link: Login | null = null;
  afterEach(() => {
    login?.child.kill("SIGKILL");
    link?.child.kill("SIGKILL");
    if (login) rmSync(login.home, { recursive: true, force: true });
    login = link = null;
  });

  it("fills in the printed code, approves it, and the tool stores its credential", { timeout: 90_000 }, async () => {
    login = startKalvo("login");
    await expect.poll(() => login!.stdout(), { timeout: 15_000 }).toMatch(/^Código: /m);
    const code = /^Código: ([A-Z0-9]{4}-[A-Z0-9]{4})$/m.exec(login.stdout())![1]!;
    const page = /^ {2}(http\S+)$/m.exec(login.stdout())![1]!;
    expect(page).toBe(`${WEB}/device?user_code=${code}`);

    await s.page.goto(page);
    await s.page.getByText("Inicia sessão ou cria conta para aprovar o CLI.").waitFor();
    await signIn(s.page);
    await s.page.waitForFunction(() => localStorage.getItem("kalvo_token"));
    await s.page.goto(page);
    const field = s.page.getByLabel("Código de autorização");
    await expect.poll(() => field.inputValue()).toBe(code);
    await s.page.getByText("Vais autorizar com a conta ana@kalvo.test.").waitFor();
    await s.page.getByRole("button", { name: "Aprovar dispositivo" }).click();
    await s.page.getByRole("heading", { name: "Dispositivo aprovado" }).waitFor();
    await s.page.getByText("Sessão do CLI iniciada.").waitFor();

    expect(await login.exited).toBe(0);
    expect(login.stdout()).toMatch(/Sessão iniciada/);
    const file = join(login.home, ".kalvo", "link_credential");
    expect(readFileSync(file, "utf8")).toMatch(/^klm_\S+\n$/);
    expect(statSync(file).mode & 0o777).toBe(0o600);

    // `kalvo link` takes that credential: the machine comes online in the account's list
    link = startKalvo("link", login.home);
    const machineId = readFileSync(join(login.home, ".kalvo", "agent_id"), "utf8").trim();
    const token = await s.page.evaluate(() => localStorage.getItem("kalvo_token"));
    const listed = async () => {
      const res = await fetch(`${API}/link/devices`, { headers: { authorization: `Bearer ${token}` } });
      const { devices } = (await res.json()) as { devices: { id: string; online: boolean }[] };
      return devices.find((d) => d.id === machineId)?.online ?? false;
    };
    await expect.poll(listed, { timeout: 15_000 }).toBe(true);
    // the page gives way to the start of the client 2000 ms after the approval
    await s.page.waitForURL(`${WEB}/`, { timeout: 5000 });
  });

  it("refuses a short code at once and a used one with the service's text", { timeout: 90_000 }, async () => {
    login = startKalvo("login");
    await expect.poll(() => login!.stdout(), { timeout: 15_000 }).toMatch(/^Código: /m);
    const code = /^Código: (\S+)$/m.exec(login.stdout())![1]!;
    await signIn(s.page);
    await s.page.getByRole("button", { name: "Terminar sessão" }).waitFor();
    await s.page.goto(`${WEB}/device`);
    const field = s.page.getByLabel("Código de autorização");
    await field.pressSequentially("8y5\u202e<b>");
    expect(await field.inputValue()).toBe("8Y5B");
    await s.page.getByRole("button", { name: "Aprovar dispositivo" }).click();
    await s.page.getByRole("alert").getByText("Código inválido (exemplo: 8Y5R-XE74)").waitFor();

    const approve = () =>
      s.page.evaluate(async (userCode) => {
        const res = await fetch("http://127.0.0.1:8787/oauth2/device/approve", {
          method: "POST",
          headers: { "content-type": "application/json", authorization: `Bearer ${localStorage.getItem("kalvo_token")}` },
          body: JSON.stringify({ userCode }),
        });
        return res.status;
      }, code);
    expect(await approve()).toBe(204);
    await field.fill("");
    await field.pressSequentially(code.toLowerCase());
    await s.page.getByRole("button", { name: "Aprovar dispositivo" }).click();
    await s.page.getByRole("alert").getByText("Este código já foi usado.").waitFor();
    expect(await login.exited).toBe(0);
  });
});

describe("the page for connecting a machine", () => {
  const s = useBrowser({ desktop: false });
  let vite: ViteDevServer;
  let harness: string;
  beforeAll(async () => {
    const root = resolve(import.meta.dirname, "..");
    vite = await createServer({
      root,
      configFile: resolve(root, "vite.config.ts"),
      server: { port: 5173, strictPort: true },
      logLevel: "error",
    });
    await vite.listen();
    harness = "http://127.0.0.1:5173/e2e/setupHarness.html";
  });
  afterAll(async () => {
    await vite?.close();
  });

  it("shows the three steps with an installer line that really runs", async () => {
    await s.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: "http://127.0.0.1:5173" });
    await s.page.goto(harness);
    await s.page.getByRole("heading", { name: "Ligar uma máquina" }).waitFor();
    const steps = s.page.getByRole("listitem");
    expect(await steps.locator("h3").allTextContents()).toEqual([
      "Instala o Kalvo no computador",
      "Inicia sessão",
      "Liga a máquina",
    ]);
    const commands = await steps.locator("code").allTextContents();
    expect(commands).toEqual([`curl -fsSL ${API}/cli/install.sh | bash`, "kalvo login", "kalvo link"]);
    await s.page.getByRole("status").getByText("À espera da primeira máquina…").waitFor();

    await s.page.getByRole("button", { name: `Copiar: ${commands[0]}` }).click();
    await s.page
      .getByRole("button", { name: `Copiar: ${commands[0]}` })
      .getByText("Copiado")
      .waitFor();
    expect(await s.page.evaluate(() => navigator.clipboard.readText())).toBe(commands[0]);

    const home = mkdtempSync(join(tmpdir(), "kalvo-install-"));
    try {
      const out = execFileSync("bash", ["-c", commands[0]!], {
        cwd: home,
        env: { PATH: process.env.PATH, HOME: home },
        encoding: "utf8",
      });
      expect(out).toMatch(/substituto e não instala nada/);
      expect(readdirSync(home)).toEqual([]);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  it("waits for another machine when there is one and gives the collapsed list back", async () => {
    await s.page.goto(`${harness}?devices=1&collapsed=1`);
    await s.page.getByRole("status").getByText("À espera de outra máquina…").waitFor();
    await s.page.getByRole("button", { name: "Mostrar lista (⌘B)" }).click();
    expect(await s.page.getByRole("button", { name: "Abrir lista" }).isVisible()).toBe(false);
    await s.page.setViewportSize({ width: 600, height: 800 });
    await s.page.getByRole("button", { name: "Abrir lista" }).click();
    expect(await s.page.getByRole("button", { name: "Mostrar lista (⌘B)" }).isVisible()).toBe(false);
    expect(await s.page.evaluate(() => (window as unknown as { __setupCalls: string[] }).__setupCalls)).toEqual([
      "toggle",
      "open",
    ]);
  });
});
