import type { Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { API, control, requests } from "./env";
import { useBrowser } from "./fixture";
import { callsOf, deliver, openSmallPage, shot, signInGoes, storeToken } from "./smallPages";

const sent = async () =>
  (await requests()).filter((r) => r.method === "POST" && /^\/bots\/[^/]+\/messages$/.test(r.path)).map((r) => r.path);

describe("the quick window's page", () => {
  const s = useBrowser({ desktop: true });
  const text = () => s.page.getByLabel("Mensagem", { exact: true });
  const answer = () => s.page.getByTestId("quick-answer");
  const pressed = () => s.page.locator("[aria-pressed=true]").textContent();
  const chip = (name: string) => s.page.locator("[aria-pressed]", { hasText: name });

  const open = async () => {
    await storeToken(s);
    await openSmallPage(s.page, "quick");
    await chip("Chefe").waitFor();
  };

  it("an @mention lists the agents, picks one, and its message streams the reply from that agent", async () => {
    await open();
    await shot(s.page, "quick-empty");
    await text().fill("@");
    const options = s.page.getByRole("listbox", { name: "Sugestões" }).getByRole("option");
    expect(await options.allTextContents()).toEqual(["ChefeChefe", "Rita", "Tomás", "Inês", "Duarte"]);
    await text().fill("@to");
    await s.page.getByRole("option", { name: "Tomás" }).click();
    expect(await text().inputValue()).toBe("@Tomás ");
    expect(await pressed()).toBe("Tomás");
    await text().pressSequentially("olá, como vai o checkout?");
    await text().press("Enter");
    await answer().getByText("Queres que avance já?").waitFor();
    expect(await answer().textContent()).toContain("Sobre «olá, como vai o checkout?»");
    expect(await sent()).toEqual(["/bots/b_tomas/messages"]);
    await shot(s.page, "quick-answer");
    await s.page.getByRole("button", { name: "Abrir a conversa" }).click();
    expect((await callsOf(s.page, "open_main")).at(-1)?.args).toEqual({ botId: "b_tomas" });
    const height = await s.page.locator("#root > div").evaluate((el) => Math.ceil(el.getBoundingClientRect().height));
    expect((await callsOf(s.page, "quick_resize")).at(-1)?.args).toEqual({ height });
  });

  it("/definições hides the window and opens the settings; a slash text that matches nothing does nothing", async () => {
    await open();
    await text().fill("/def");
    expect(await s.page.getByRole("listbox", { name: "Sugestões" }).getByRole("option").allTextContents()).toEqual([
      "/definiçõesAbrir as definições",
    ]);
    await shot(s.page, "quick-commands");
    await text().press("Enter");
    await expect.poll(() => callsOf(s.page, "quick_hide")).toHaveLength(1); // once the empty page is drawn
    expect((await callsOf(s.page, "tray_action")).at(-1)?.args).toEqual({ id: "settings" });
    expect(await text().inputValue()).toBe("");
    await text().fill("/xyz");
    await text().press("Enter");
    expect(await text().inputValue()).toBe("/xyz");
    expect(await callsOf(s.page, "quick_hide")).toHaveLength(1);
    expect(await sent()).toEqual([]);
  });

  it("Tab and Shift+Tab walk the chips, chief first; a leading @name keeps its agent", async () => {
    await open();
    const chips = await s.page.locator("[aria-pressed]").allTextContents();
    expect(chips).toEqual(["Chefe", "Tomás", "Rita", "Inês", "Duarte"]);
    expect(await pressed()).toBe("Chefe");
    await text().press("Tab");
    expect(await pressed()).toBe("Tomás");
    await text().press("Tab");
    await text().press("Tab");
    expect(await pressed()).toBe("Inês");
    await text().press("Shift+Tab");
    expect(await pressed()).toBe("Rita");
    await text().fill("@Duarte quanto faturámos?");
    await text().press("Tab");
    expect(await pressed()).toBe("Duarte");
    await chip("Chefe").click();
    expect(await pressed()).toBe("Duarte");
    expect(await s.page.evaluate(() => document.activeElement?.tagName)).toBe("TEXTAREA");
  });

  it("a file alone is sent as (anexo) after its upload; the chip can be removed", async () => {
    await open();
    const picker = s.page.locator("input[type=file]");
    await picker.setInputFiles([
      { name: "notas.txt", mimeType: "text/plain", buffer: Buffer.from("Lista de fornecedores") },
      { name: "extra.txt", mimeType: "text/plain", buffer: Buffer.from("x") },
    ]);
    await s.page.getByRole("button", { name: "Remover extra.txt" }).click();
    expect(await s.page.getByText("notas.txt").count()).toBe(1);
    await shot(s.page, "quick-file");
    await s.page.getByRole("button", { name: "Enviar" }).click();
    await answer().getByText("Li o anexo.", { exact: false }).waitFor();
    expect(await answer().textContent()).toContain("Sobre o que me enviaste:");
    // the service records the send once its run stream has ended
    const calls = async () =>
      (await requests()).filter((r) => r.method === "POST" && r.path.startsWith("/bots/")).map((r) => r.path);
    await expect.poll(calls).toEqual(["/bots/b_chefe/files", "/bots/b_chefe/messages"]);
  });

  it("a reply of two turns keeps only the second turn's text", async () => {
    await open();
    // A run whose final message carries no content: the answer is the last turn's text.
    const events = [
      ["run", { run_id: "r1" }],
      ["delta", { text: "Deixa-me " }],
      ["delta", { text: "ver." }],
      ["turn", { note: "a preparar" }],
      ["delta", { text: "Está tudo " }],
      ["delta", { text: "pronto." }],
      ["done", { message: { id: "m1", bot_id: "b_chefe", role: "assistant", content: "", created_at: 1 } }],
    ];
    const body = events.map(([name, data], i) => `event: ${name}\nid: ${i + 1}\ndata: ${JSON.stringify(data)}\n\n`).join("");
    await s.page.route(`${API}/bots/b_chefe/messages`, (route: Route) =>
      route.fulfill({ status: 200, contentType: "text/event-stream", headers: { "access-control-allow-origin": "*" }, body }),
    );
    await text().fill("ponto da situação");
    await text().press("Enter");
    await answer().getByText("Está tudo pronto.", { exact: true }).waitFor();
    expect(await answer().textContent()).toBe("Está tudo pronto.");
  });

  it("a message to a busy agent ends with the queued text", async () => {
    await open();
    await control("queue-next");
    await text().fill("@Rita e os preços?");
    await text().press("Enter");
    await answer().getByText("Rita está ocupado. A tua mensagem ficou na fila e ele trata dela quando acabar.").waitFor();
  });

  it("Escape during a reply hides the window at once; the next show is idle and empty", async () => {
    await open();
    // A reply long enough that a loaded machine cannot see it end before the Escape.
    await control("long-next-run", { deltas: 400 });
    await text().fill("resume o dia");
    await text().press("Enter");
    await s.page.getByText("Chefe está a pensar…").or(answer()).first().waitFor();
    await s.page.keyboard.press("Escape");
    await expect.poll(() => callsOf(s.page, "quick_hide")).toHaveLength(1); // once the empty page is drawn
    // The aborted reply goes no further, though the service finishes its run.
    await s.page.waitForTimeout(600);
    expect(await s.page.getByRole("button", { name: "Abrir a conversa" }).count()).toBe(0);
    const resizes = (await callsOf(s.page, "quick_resize")).length;
    await deliver(s.page, "kalvo-quick-show", null);
    await s.page.getByText("Últimas conversas").waitFor();
    expect(await text().inputValue()).toBe("");
    expect(await s.page.getByText("está a pensar").count()).toBe(0);
    expect(await answer().count()).toBe(0);
    await expect.poll(async () => (await callsOf(s.page, "quick_resize")).length).toBeGreaterThan(resizes);
    await expect.poll(() => s.page.evaluate(() => document.activeElement?.tagName)).toBe("TEXTAREA");
  });

  it("text handed over by the tray panel before the agents load is sent once they have", async () => {
    await storeToken(s);
    let release = () => undefined as void;
    const held = new Promise<void>((r) => (release = r));
    await s.page.route(`${API}/bots`, async (route: Route) => {
      await held;
      await route.continue();
    });
    await openSmallPage(s.page, "quick");
    await deliver(s.page, "kalvo-quick-say", "@Rita compara os preços");
    await s.page.waitForTimeout(300);
    expect(await sent()).toEqual([]);
    release();
    await answer().getByText("Sobre «compara os preços»", { exact: false }).waitFor();
    // the answer shows before the service has recorded the request
    await expect.poll(() => sent()).toEqual(["/bots/b_rita/messages"]);
  });

  it("a refused decision brings the approval back and says why", async () => {
    await open();
    const approve = s.page.getByRole("button", { name: "Aprovar" });
    await expect.poll(() => approve.count()).toBe(3);
    await control("fail-next", { status: 409, body: { error: "Este pedido já foi decidido." } });
    await approve.first().click();
    await s.page
      .getByRole("alert")
      .getByText("Não foi possível decidir. Este pedido já foi decidido.", { exact: true })
      .waitFor();
    await shot(s.page, "quick-decide-failed");
    await expect.poll(() => approve.count()).toBe(3);
  });

  // The stored sign-in goes while the page holds the lists: sign-out in the main window, or the
  // service refusing the page's own call. The sign-in prompt replaces them, with no show needed.
  it.each(signInGoes(s))("%s leaves only the sign-in prompt", async (_way, signOut) => {
    await open();
    await s.page.getByText("Últimas conversas").waitFor();
    await signOut();
    await s.page.getByText("Entra na app para falares com a tua equipa.").waitFor();
    expect(await chip("Chefe").count()).toBe(0);
    expect(await s.page.getByText("À tua espera").count()).toBe(0);
    expect(await s.page.evaluate(() => localStorage.getItem("kalvo_token"))).toBeNull();
  });

  it("the footer's lists write the preferences shared with the main window", async () => {
    await open();
    const model = s.page.getByRole("combobox", { name: "Modelo", exact: true });
    await expect.poll(() => model.textContent()).toBe("Modelo automático");
    await model.click();
    const models = s.page.getByRole("listbox", { name: "Modelo", exact: true }).getByRole("option");
    expect(await models.allTextContents()).toEqual(["Modelo automático", "Zel Rápido", "Zel Pensador", "a2-mini"]);
    await models.filter({ hasText: "Zel Pensador" }).click();
    expect(await model.textContent()).toBe("Zel Pensador");
    // In a window as high as the page asked for, the list opens above the footer and fits.
    const asked = (await callsOf(s.page, "quick_resize")).at(-1)?.args?.height as number;
    await s.page.setViewportSize({ width: 680, height: asked });
    const effort = s.page.getByRole("combobox", { name: "Esforço de raciocínio" });
    await effort.click();
    const list = s.page.getByRole("listbox", { name: "Esforço de raciocínio" });
    await shot(s.page, "quick-footer-list");
    const box = (await list.boundingBox())!;
    expect(box.y).toBeGreaterThanOrEqual(0);
    expect(box.y + box.height).toBeLessThanOrEqual((await effort.boundingBox())!.y);
    await list.getByRole("option", { name: "Raciocínio alto" }).click();
    expect(await s.page.evaluate(() => JSON.parse(localStorage.getItem("kalvo_prefs_v3") ?? "null"))).toEqual({
      model: "kalvo/zel-pensador",
      effort: "high",
    });
    // Escape with a list open closes only the list.
    await effort.click();
    await s.page.keyboard.press("Escape");
    await expect.poll(() => list.count()).toBe(0);
    expect(await callsOf(s.page, "quick_hide")).toEqual([]);
    await s.page.getByText("Enter envia · Tab muda de Zel · Esc fecha · ⌥Espaço").waitFor();
  });
});
