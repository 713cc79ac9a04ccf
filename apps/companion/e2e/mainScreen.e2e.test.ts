import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { API, control, requests } from "./env";
import { signIn, useBrowser } from "./fixture";

const conversation = (page: Page, name: string) => page.getByRole("log", { name: `Mensagens com ${name}` });
const composer = (page: Page, name: string) => page.getByLabel(`Mensagem para ${name}`);

async function openAgent(page: Page, name: string) {
  await page
    .getByRole("navigation", { name: "Zels" })
    .getByRole("button", { name: new RegExp(`^${name}`) })
    .click();
  await conversation(page, name).waitFor();
}

async function send(page: Page, name: string, text: string) {
  await composer(page, name).fill(text);
  await composer(page, name).press("Enter");
}

// The service's own record of a conversation, to compare with what the page shows.
async function storedThread(page: Page, botId: string): Promise<{ role: string; content: string }[]> {
  const token = await page.evaluate(() => localStorage.getItem("kalvo_token"));
  const res = await fetch(`${API}/bots/${botId}/messages`, { headers: { authorization: `Bearer ${token}` } });
  return ((await res.json()) as { messages: { role: string; content: string }[] }).messages;
}

const bubbles = (page: Page, name: string, text: string) => conversation(page, name).getByText(text, { exact: true });

describe("the main screen", () => {
  const s = useBrowser({ desktop: false });

  it("opens an agent and streams its reply: reasoning, a tool step, the text, the file", async () => {
    const page = s.page;
    await signIn(page);
    await openAgent(page, "Rita");
    // a slow stream, so each part can be seen as it arrives
    await control("long-next-run", { deltas: 400 });
    await send(page, "Rita", "Compara as transportadoras");
    const log = conversation(page, "Rita");
    await expect.poll(() => log.getAttribute("aria-busy")).toBe("true");
    await log.getByText("pesquisar_web").waitFor();
    await log.getByRole("heading", { name: "Parte 1", exact: true }).waitFor();
    await log.getByText("resumo.md").waitFor({ timeout: 20_000 });
    await expect.poll(() => log.getAttribute("aria-busy")).toBeNull();
    await log.getByRole("button", { name: "Raciocínio" }).last().click();
    await log.getByText("A ler o pedido com atenção. Vou confirmar").waitFor();
    await expect(bubbles(page, "Rita", "Compara as transportadoras").count()).resolves.toBe(1);
    // code came highlighted, once its chunk arrived
    await log.locator("pre code.hljs").first().waitFor();
  });

  it("stops a reply: what was written stays, marked as stopped", async () => {
    const page = s.page;
    await signIn(page);
    await openAgent(page, "Tomás");
    await control("long-next-run", { deltas: 3000 });
    await send(page, "Tomás", "Escreve o relatório todo");
    const log = conversation(page, "Tomás");
    await log.getByText(/Deixa-me verificar/).waitFor();
    // the log follows the reply as it grows, and stays where the user scrolls to
    await log.getByRole("heading", { name: "Parte 4", exact: true }).waitFor({ timeout: 30_000 });
    await expect.poll(() => log.evaluate((el) => el.scrollHeight - el.scrollTop - el.clientHeight)).toBeLessThanOrEqual(80);
    await log.evaluate((el) => (el.scrollTop = 0));
    await log.getByRole("heading", { name: "Parte 6", exact: true }).waitFor({ timeout: 30_000 });
    expect(await log.evaluate((el) => el.scrollTop)).toBe(0);
    await page.getByRole("button", { name: "Parar a resposta" }).click();
    await log.getByText("Paraste esta resposta.").waitFor();
    expect(await log.getAttribute("aria-busy")).toBeNull();
    await page.getByRole("button", { name: "Enviar" }).waitFor();
  }, 60_000);

  it("a message to a busy agent is queued (202) and answered after, shown once", async () => {
    const page = s.page;
    await signIn(page);
    await openAgent(page, "Inês");
    await control("busy", { bot_id: "b_ines", deltas: 600 });
    await page
      .getByRole("navigation", { name: "Zels" })
      .getByText(/^A (pensar|trabalhar)…$/)
      .waitFor();
    await send(page, "Inês", "Quando puderes, vê as fotografias");
    await conversation(page, "Inês").getByText("Na fila: responde quando acabar o que está a fazer.").waitFor();
    await conversation(page, "Inês")
      .getByText(/Sobre «Quando puderes, vê as fotografias»/)
      .waitFor({ timeout: 20_000 });
    await expect.poll(() => conversation(page, "Inês").getByText("Na fila", { exact: false }).count()).toBe(0);
    await expect(bubbles(page, "Inês", "Quando puderes, vê as fotografias").count()).resolves.toBe(1);
  });

  it("attaches a file, which goes with the message", async () => {
    const page = s.page;
    await signIn(page);
    await openAgent(page, "Duarte");
    await page
      .getByTestId("composer-files")
      .setInputFiles({ name: "faturas.csv", mimeType: "text/csv", buffer: Buffer.from("mes;valor\nnov;12480,50\n") });
    const chip = page.getByRole("list", { name: "Ficheiros a enviar" }).getByText("faturas.csv");
    await chip.waitFor();
    await page.getByRole("list", { name: "Ficheiros a enviar" }).getByText("23 B").waitFor();
    await send(page, "Duarte", "Vê este ficheiro");
    await conversation(page, "Duarte").getByText("Li o anexo.").waitFor();
    await conversation(page, "Duarte").getByRole("list", { name: "Anexos" }).getByText("faturas.csv").first().waitFor();
  });

  it("a cut stream is resumed: one message and one reply, as the service stored them", async () => {
    const page = s.page;
    await signIn(page);
    await openAgent(page, "Rita");
    await control("cut-next-stream", { after: 6, abrupt: true });
    await send(page, "Rita", "Continua mesmo que a ligação caia");
    await conversation(page, "Rita")
      .getByText(/Sobre «Continua mesmo que a ligação caia»/)
      .waitFor();
    await expect.poll(() => conversation(page, "Rita").getAttribute("aria-busy")).toBeNull();
    const stored = (await storedThread(page, "b_rita")).filter((m) => m.content.includes("Continua mesmo que a ligação caia"));
    expect(stored.map((m) => m.role)).toEqual(["user", "assistant"]);
    await expect(bubbles(page, "Rita", "Continua mesmo que a ligação caia").count()).resolves.toBe(1);
    await expect(
      conversation(page, "Rita")
        .getByText(/Sobre «Continua mesmo/)
        .count(),
    ).resolves.toBe(1);
  });

  it("a failed run says why and keeps the message; a refused send gives the text back", async () => {
    const page = s.page;
    await signIn(page);
    await openAgent(page, "Rita");
    await control("fail-next-run", { error: "O agente encontrou um erro e parou." });
    await send(page, "Rita", "Isto vai falhar");
    await page.getByRole("alert").getByText("O agente encontrou um erro e parou.").waitFor();
    await expect(bubbles(page, "Rita", "Isto vai falhar").count()).resolves.toBe(1);

    await control("fail-next", { status: 503, body: { error: "Serviço em manutenção." } });
    await send(page, "Rita", "Guarda o que escrevi");
    await page.getByRole("alert").getByText("Serviço em manutenção.").waitFor();
    await expect.poll(() => composer(page, "Rita").inputValue()).toBe("Guarda o que escrevi");
    await expect(bubbles(page, "Rita", "Guarda o que escrevi").count()).resolves.toBe(0);
  });

  it("a narrow window shows the side list as a drawer", async () => {
    const page = s.page;
    await page.setViewportSize({ width: 420, height: 800 });
    await signIn(page);
    await conversation(page, "Chefe").waitFor();
    // closed, the drawer is slid out and hidden
    const list = page.getByRole("complementary", { name: "Lista de conversas", includeHidden: true });
    await list.waitFor({ state: "hidden" });
    await page.getByRole("button", { name: "Abrir lista" }).click();
    await expect.poll(async () => (await list.boundingBox())?.x).toBe(0);
    await openAgent(page, "Tomás");
    await list.waitFor({ state: "hidden" });
    expect(await list.evaluate((el) => el.getBoundingClientRect().right)).toBeLessThanOrEqual(0);
  });

  it("agents without colour or status render, and a live reply counts as unread elsewhere", async () => {
    const page = s.page;
    await page.route(`${API}/bots`, async (route) => {
      const res = await route.fetch();
      const body = (await res.json()) as { bots: Record<string, unknown>[] };
      body.bots[1] = { ...body.bots[1], color: null, status: null, last_message: null, background: "{mau json" };
      await route.fulfill({ response: res, json: body });
    });
    await signIn(page);
    await conversation(page, "Chefe").waitFor();
    await page.getByRole("img", { name: "Rita" }).first().waitFor();
    // the live socket is open once its ticket was used
    await expect.poll(async () => (await requests()).some((r) => r.path.startsWith("/live"))).toBe(true);
    await control("reply", { bot_id: "b_tomas", text: "O MB WAY já funciona." });
    await page.getByRole("navigation", { name: "Zels" }).getByLabel("1 por ler").waitFor();
    await openAgent(page, "Tomás");
    await expect(page.getByRole("navigation", { name: "Zels" }).getByLabel("1 por ler").count()).resolves.toBe(0);
  });
});
