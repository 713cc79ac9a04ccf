import { describe, expect, it } from "vitest";
import { control } from "./env";
import { useBrowser } from "./fixture";
import { callsOf, deliver, openSmallPage, shot, signInGoes, storeToken } from "./smallPages";

describe("the tray panel's page", () => {
  const s = useBrowser({ desktop: true });
  const waiting = () => s.page.getByRole("region", { name: "À tua espera" });
  const reasons = () => waiting().locator("p.line-clamp-2").allTextContents();
  const summary = (text: string) => s.page.getByTestId("tray-summary").getByText(text, { exact: true });

  it("shows the team from the service: summary, four approvals as three and more, work, tasks, signals, usage", async () => {
    await storeToken(s);
    await openSmallPage(s.page, "tray");
    await summary("4 a trabalhar · 4 à tua espera").waitFor();
    expect(await reasons()).toEqual([
      "Enviar a newsletter de lançamento a 1240 clientes",
      "Preciso de saber que conta usar para os pagamentos",
      "Publicar a página da campanha de Natal",
    ]);
    await waiting().getByRole("button", { name: "… e mais 1" }).waitFor();
    const working = s.page.getByRole("region", { name: "A trabalhar agora" });
    expect(await working.getByRole("button").count()).toBe(4);
    await working.getByText("1 min", { exact: true }).waitFor(); // Rita's start, given in milliseconds
    const tasks = s.page.getByRole("region", { name: "Tarefas" });
    await tasks.getByText("atrasada há 2 h").waitFor();
    await s.page.getByRole("progressbar", { name: "Uso de hoje" }).waitFor();
    const height = await s.page.locator("#root > div").evaluate((el) => Math.ceil(el.getBoundingClientRect().height));
    expect((await callsOf(s.page, "panel_resize")).at(-1)?.args).toEqual({ height });
    await shot(s.page, "tray");
  });

  it("deciding removes the approval at once; a refused decision brings it back", async () => {
    await storeToken(s);
    await openSmallPage(s.page, "tray");
    await waiting().waitFor();
    const approved = s.page.waitForResponse((r) => r.url().endsWith("/os/op"));
    await waiting().getByRole("button", { name: "Aprovar" }).first().click();
    // the keys stay in the panel, though the button went with its approval
    await expect
      .poll(() => s.page.evaluate(() => document.activeElement?.getAttribute("aria-label")))
      .toBe("Mensagem para o Chefe");
    await expect
      .poll(reasons)
      .toEqual([
        "Preciso de saber que conta usar para os pagamentos",
        "Publicar a página da campanha de Natal",
        "Usar a credencial do banco para importar os movimentos de dezembro",
      ]);
    expect(
      await waiting()
        .getByRole("button", { name: /… e mais/ })
        .count(),
    ).toBe(0);
    // the approval's own call must be answered first, or it would take the refusal below
    expect((await approved).status()).toBe(200);

    await control("fail-next", { status: 409, body: { error: "Este pedido já foi decidido." } });
    const refused = s.page.waitForResponse((r) => r.url().endsWith("/os/op"));
    await waiting().getByRole("button", { name: "Recusar" }).first().click();
    expect((await refused).status()).toBe(409);
    await expect.poll(reasons).toContain("Publicar a página da campanha de Natal");
    expect(await reasons()).toHaveLength(3);
    await s.page
      .getByRole("alert")
      .getByText("Não foi possível decidir. Este pedido já foi decidido.", { exact: true })
      .waitFor();
    await shot(s.page, "tray-decide-failed");
    // the next show starts without it
    await deliver(s.page, "kalvo-tray-show", null);
    await expect.poll(() => s.page.getByRole("alert").count()).toBe(0);
  });

  // The stored sign-in goes while the panel holds the team: sign-out in the main window, or the
  // service refusing the panel's own call. Nothing of the account stays, with no show needed.
  it.each(signInGoes(s))("%s empties the panel at once", async (_way, signOut) => {
    await storeToken(s);
    await openSmallPage(s.page, "tray");
    await summary("4 a trabalhar · 4 à tua espera").waitFor();
    await signOut();
    await summary("A carregar…").waitFor();
    expect(await waiting().count()).toBe(0);
    await s.page.getByText("Nenhum Zel a trabalhar. Está tudo livre.").waitFor();
    await s.page.getByText("Sem tarefas abertas.").waitFor();
    expect(await s.page.getByRole("progressbar", { name: "Uso de hoje" }).count()).toBe(0);
    expect(await s.page.getByRole("alert").count()).toBe(0);
    expect(await s.page.evaluate(() => localStorage.getItem("kalvo_token"))).toBeNull();
    await shot(s.page, "tray-signed-out");
  });

  it("Escape closes the open menu first, then hides the panel; the menu's items are tray actions", async () => {
    await storeToken(s);
    await openSmallPage(s.page, "tray");
    await s.page.getByRole("button", { name: "Mais", exact: true }).click();
    const items = await s.page.getByRole("menuitem").allTextContents();
    expect(items).toEqual(["Abrir o Kalvo", "Definições", "Janela rápida · ⌥Espaço", "Sair do Kalvo"]);
    await shot(s.page, "tray-menu");
    await s.page.keyboard.press("Escape");
    expect(await s.page.getByRole("menu").count()).toBe(0);
    expect(await callsOf(s.page, "panel_hide")).toEqual([]);
    await s.page.keyboard.press("Escape");
    await expect.poll(() => callsOf(s.page, "panel_hide")).toHaveLength(1);
    await s.page.getByRole("button", { name: "Mais", exact: true }).click();
    await s.page.getByRole("menuitem", { name: "Definições" }).click();
    expect((await callsOf(s.page, "tray_action")).at(-1)?.args).toEqual({ id: "settings" });
    expect(await s.page.getByRole("menu").count()).toBe(0);
  });

  it("the footer hands its text to the quick window", async () => {
    await storeToken(s);
    await openSmallPage(s.page, "tray");
    const input = s.page.getByLabel("Mensagem para o Chefe");
    const send = s.page.getByRole("button", { name: "Enviar" });
    await input.fill("   ");
    expect(await send.isDisabled()).toBe(true);
    await input.fill("  @Rita compara os preços  ");
    await input.press("Enter");
    expect(await callsOf(s.page, "quick_say")).toEqual([{ cmd: "quick_say", args: { text: "@Rita compara os preços" } }]);
    expect(await input.inputValue()).toBe("");
  });

  it("reloads every 4 s while an agent is busy and every 20 s once all are idle", async () => {
    await storeToken(s);
    await s.page.clock.install();
    let loads = 0;
    // Counted as they finish: a load asked for while one runs is dropped.
    s.page.on("requestfinished", (r) => {
      if (r.url().endsWith("/os/overview")) loads += 1;
    });
    // The page reads an answer a moment after the network has delivered it.
    const landed = async (n: number) => {
      await expect.poll(() => loads).toBe(n);
      await s.page.waitForTimeout(150);
    };
    await openSmallPage(s.page, "tray");
    await summary("4 a trabalhar · 4 à tua espera").waitFor();
    expect(loads).toBe(1);
    await s.page.clock.runFor(4000);
    await landed(2);
    await control("team-idle");
    await s.page.clock.runFor(4000);
    await expect.poll(() => loads).toBe(3);
    await s.page.getByText("Nenhum Zel a trabalhar. Está tudo livre.").waitFor();
    await s.page.clock.runFor(16_000);
    expect(loads).toBe(3);
    await s.page.clock.runFor(4000);
    await expect.poll(() => loads).toBe(4);
  });

  it("without a stored sign-in asks nothing and shows its empty texts", async () => {
    const asked: string[] = [];
    s.page.on("request", (r) => r.url().startsWith("http://127.0.0.1:8787") && asked.push(r.url()));
    await openSmallPage(s.page, "tray");
    await s.page.getByText("Sem tarefas abertas.").waitFor();
    expect(await s.page.getByTestId("tray-summary").textContent()).toBe("A carregar…");
    expect(asked).toEqual([]);
  });
});
