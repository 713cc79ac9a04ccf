import { join } from "node:path";
import type { ViteDevServer } from "vite";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { seriousViolations } from "./axe";
import { control } from "./env";
import { useBrowser } from "./fixture";
import {
  composer,
  instruct,
  linkMachine,
  openWorkspace,
  screenshot,
  signInToken,
  startHarnessServer,
  type Machine,
} from "./linkWorkspaceSetup";

describe("the workspace of a machine connected by kalvo link", () => {
  const s = useBrowser({ desktop: false });
  let vite: ViteDevServer;
  let token: string;
  let machine: Machine | null = null;
  beforeAll(async () => {
    vite = await startHarnessServer();
  });
  afterAll(async () => {
    await vite?.close();
  });
  beforeEach(async () => {
    token = await signInToken();
    machine = await linkMachine(token);
  });
  afterEach(() => {
    machine?.stop();
    machine = null;
  });

  it("creates a session in a chosen folder, streams a turn, and answers a permission", { timeout: 90_000 }, async () => {
    const page = s.page;
    await openWorkspace(page, token, machine!.id);
    await page.getByText("Ainda não há sessões nesta máquina.").waitFor();
    await page.getByText(/Escreve em baixo para começar a primeira sessão/).waitFor();

    await page.getByRole("button", { name: "Nova sessão" }).click();
    const picker = page.getByRole("dialog", { name: "Pasta da nova sessão" });
    await picker.getByText(machine!.home).waitFor();
    await screenshot(page, "workspace-picker");
    await picker.getByPlaceholder("/caminho/na/máquina").fill(`  ${join(machine!.home, "projeto")}  `);
    await picker.getByRole("button", { name: "Abrir" }).click();
    await page.getByText("Sessão nova em projeto. Diz ao agente o que precisas.").waitFor();
    expect(await picker.count()).toBe(0);
    await page.locator("header").getByText("Ligada · projeto").waitFor();

    await instruct(page, "Resume este projeto");
    const log = page.getByRole("log");
    await log.getByText("Li o README e corri os testes").waitFor();
    await page.getByRole("button", { name: "Enviar instrução" }).waitFor();
    await log.locator("strong", { hasText: "(tudo simulado)" }).waitFor();
    expect(await log.getByText("Raciocínio").count()).toBeGreaterThan(0);
    const plan = log.getByRole("region", { name: "Plano" });
    await plan.waitFor();
    expect(await plan.locator('[data-status="completed"]').count()).toBe(3);
    await log.getByRole("button", { name: /2 passos/ }).click();
    await log.getByRole("button", { name: /Terminal\s*npm test/ }).click();
    await log.getByText("✔ 12 testes passaram (simulado)").waitFor();
    const sessions = page.getByRole("navigation", { name: "Sessões desta máquina" });
    await sessions.getByRole("button", { name: /Resume este projeto/ }).waitFor();

    await instruct(page, "editar a saudação");
    const card = page.getByRole("region", { name: /O agente pede aprovação/ });
    await card.waitFor();
    expect(await card.textContent()).toContain("O agente pede aprovação · Editar");
    await log.getByText("À espera da tua aprovação").waitFor();
    await card.getByRole("button", { name: /Ver alterações/ }).click();
    await card.getByText('+ export const saudacao = "Olá, mundo";').waitFor();
    await screenshot(page, "workspace-request");
    await card.getByRole("button", { name: "Permitir", exact: true }).click();
    await log.getByText("Alterei src/saudacao.ts").waitFor();
    expect(await card.count()).toBe(0);

    await composer(page).fill("/re");
    await page
      .getByRole("list", { name: "Comandos" })
      .getByRole("button", { name: /\/rever/ })
      .click();
    expect(await composer(page).inputValue()).toBe("/rever ");
    await screenshot(page, "workspace-wide");
    await page.setViewportSize({ width: 700, height: 820 });
    await page.getByRole("button", { name: /Sessões/ }).click();
    await sessions.getByRole("button", { name: /Resume este projeto/ }).waitFor();
    await screenshot(page, "workspace-narrow");
  });

  it("stops a turn with Escape", { timeout: 60_000 }, async () => {
    const page = s.page;
    await openWorkspace(page, token, machine!.id);
    await instruct(page, "um trabalho lento");
    await page.getByRole("log").getByText("O agente está a trabalhar…").waitFor();
    await page
      .getByRole("log")
      .getByText(/Parte 1 de 20/)
      .waitFor();
    await composer(page).fill("outra coisa");
    await composer(page).press("Enter");
    expect(await composer(page).inputValue()).toBe("outra coisa");
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Enviar instrução" }).waitFor();
    expect(await page.getByText("O agente está a trabalhar…").count()).toBe(0);
    expect(
      await page
        .getByRole("log")
        .getByText(/Parte 20 de 20/)
        .count(),
    ).toBe(0);
  });

  it.each([1280, 420])("has no serious accessibility violation at %i px", { timeout: 60_000 }, async (width) => {
    await s.page.setViewportSize({ width, height: 800 });
    await openWorkspace(s.page, token, machine!.id);
    await s.page.getByText("Ainda não há sessões nesta máquina.").waitFor({ state: "attached" });
    expect(await seriousViolations(s.page)).toEqual([]);
  });

  it("shows the machine offline, keeps the transcript, and comes back by itself", { timeout: 60_000 }, async () => {
    const page = s.page;
    await openWorkspace(page, token, machine!.id);
    await instruct(page, "Resume este projeto");
    await page.getByRole("log").getByText("Li o README e corri os testes").waitFor();
    await page.getByRole("button", { name: "Enviar instrução" }).waitFor();

    await control("link/machine", { device: machine!.id, online: false });
    await page
      .locator("header")
      .getByText(/^Desligada/)
      .waitFor();
    await page.getByText(/Esta máquina não está ligada/).waitFor();
    expect(await page.locator("code", { hasText: "kalvo link" }).count()).toBe(1);
    expect(await composer(page).isDisabled()).toBe(true);
    expect(await page.getByRole("navigation", { name: "Sessões desta máquina" }).getByRole("button").first().isDisabled()).toBe(
      true,
    );
    expect(await page.getByRole("log").getByText("Li o README e corri os testes").count()).toBe(1);
    await screenshot(page, "workspace-offline");

    await control("link/machine", { device: machine!.id, online: true });
    await page
      .locator("header")
      .getByText(/^Ligada/)
      .waitFor({ timeout: 15_000 });
    await expect.poll(() => composer(page).isDisabled()).toBe(false);
    expect(await page.getByText(/Esta máquina não está ligada/).count()).toBe(0);
    await page.getByRole("log").getByText("Li o README e corri os testes").waitFor();
  });

  it("opens a long session on its last 60 groups and shows 60 more at a time", { timeout: 90_000 }, async () => {
    const page = s.page;
    await openWorkspace(page, token, machine!.id);
    // the prompt and 129 steps after it: 130 groups
    await instruct(page, "historia 129");
    await page.getByRole("log").getByText("Passo 128 feito.").waitFor({ timeout: 30_000 });
    await page.getByRole("button", { name: "Enviar instrução" }).waitFor();
    // streamed, the window slid along at 60 groups and kept to the end
    const live = page.getByRole("log");
    expect(await live.getByRole("button", { name: /Mostrar mensagens anteriores/ }).textContent()).toBe(
      "Mostrar mensagens anteriores (70)",
    );
    expect(await live.evaluate((el) => el.scrollHeight - el.scrollTop - el.clientHeight)).toBeLessThanOrEqual(80);

    await page.reload();
    await page
      .getByRole("navigation", { name: "Sessões desta máquina" })
      .getByRole("button", { name: /historia 129/ })
      .click();
    const log = page.getByRole("log", { name: "historia 129" });
    const more = log.getByRole("button", { name: /Mostrar mensagens anteriores/ });
    await more.waitFor({ timeout: 30_000 });
    expect(await more.textContent()).toBe("Mostrar mensagens anteriores (70)");
    // following the end, only the last groups are drawn
    const seen = log.getByText("Passo 126 feito.");
    await seen.waitFor();
    expect(await log.getByText("Passo 104 feito.").count()).toBe(0);
    expect(await log.evaluate((el) => el.scrollHeight - el.scrollTop - el.clientHeight)).toBeLessThanOrEqual(80);
    // scrolled away from it, the rest of the window comes above what the user sees, which stays
    const seenAt = await log.evaluate(
      (el, line) => {
        el.scrollTop -= 150;
        return line!.getBoundingClientRect().top;
      },
      await seen.elementHandle(),
    );
    await log.getByText("Passo 70 feito.").waitFor();
    expect(await log.getByText("Passo 68 feito.").count()).toBe(0);
    expect(Math.abs((await seen.evaluate((el) => el.getBoundingClientRect().top)) - seenAt)).toBeLessThan(2);

    // pressed where it is, as a scroll up to it would itself draw more
    await more.dispatchEvent("click");
    await log.getByText("Passo 10 feito.").waitFor();
    expect(await log.getByText("Passo 8 feito.").count()).toBe(0);
    expect(await more.textContent()).toBe("Mostrar mensagens anteriores (10)");

    // scrolling near the top draws the rest and keeps the view where it was
    const anchor = log.getByText("Passo 10 feito.");
    await anchor.scrollIntoViewIfNeeded();
    await log.evaluate((el) => (el.scrollTop = 100));
    const before = await anchor.evaluate((el) => el.getBoundingClientRect().top);
    await log.evaluate((el) => el.dispatchEvent(new Event("scroll")));
    await log.getByText("Passo 2 feito.").waitFor();
    expect(await more.count()).toBe(0);
    const after = await anchor.evaluate((el) => el.getBoundingClientRect().top);
    expect(Math.abs(after - before)).toBeLessThan(2);
    expect(await log.locator(".user-bubble", { hasText: "historia 129" }).count()).toBe(1);
  });

  it("drops a request answered in another browser", { timeout: 90_000 }, async () => {
    const first = s.page;
    await openWorkspace(first, token, machine!.id);
    await instruct(first, "Resume este projeto");
    await first.getByRole("button", { name: "Enviar instrução" }).waitFor();
    await first.getByRole("log").getByText("Li o README e corri os testes").waitFor();

    const other = await s.context.browser()!.newContext({ viewport: { width: 1200, height: 800 } });
    try {
      const second = await other.newPage();
      await openWorkspace(second, token, machine!.id);
      await second
        .getByRole("navigation", { name: "Sessões desta máquina" })
        .getByRole("button", { name: /Resume este projeto/ })
        .click();
      await second.getByRole("log").getByText("Li o README e corri os testes").waitFor();

      await instruct(first, "editar a saudação");
      const card = (page: typeof first) => page.getByRole("region", { name: /O agente pede aprovação/ });
      await card(first).waitFor();
      await card(second).waitFor();
      await card(second).getByRole("button", { name: "Recusar", exact: true }).click();
      await card(first).waitFor({ state: "detached" });
      await first.getByRole("log").getByText("Não alterei nada: a edição foi recusada.").waitFor();
    } finally {
      await other.close();
    }
  });
});
