import { describe, expect, it } from "vitest";
import { useBrowser } from "./fixture";
import { callsOf, deliver, openSmallPage, shot } from "./smallPages";

const toast = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  title: `Aviso ${id}`,
  body: "A Rita terminou a comparação de preços de envio.",
  botId: "b_rita",
  kind: "message",
  color: "#c58fb0",
  ...extra,
});
const approval = toast("ap", {
  title: "O Chefe pede a tua aprovação",
  body: "Enviar a newsletter de lançamento a 1240 clientes",
  botId: "b_chefe",
  kind: "approval",
  approvalId: "ap_newsletter",
});

describe("the toast window's page", () => {
  const s = useBrowser({ desktop: true });
  const cards = () => s.page.getByRole("button", { name: "Fechar" });

  it("hides the window at start; four toasts keep the newest three and size the window", async () => {
    await openSmallPage(s.page, "toast");
    await s.page.waitForFunction(() =>
      (window as never as { __shellCalls: { cmd: string }[] }).__shellCalls.some((c) => c.cmd === "toast_hide"),
    );
    for (const id of ["1", "2", "3", "4"]) await deliver(s.page, "kalvo-toast", toast(id));
    await expect.poll(() => cards().count()).toBe(3);
    const titles = await s.page.locator("p.truncate").allTextContents();
    expect(titles).toEqual(["Aviso 4", "Aviso 3", "Aviso 2"]);
    const height = await s.page.locator("#root > div").evaluate((el) => Math.ceil(el.getBoundingClientRect().height));
    await expect.poll(async () => (await callsOf(s.page, "toast_resize")).at(-1)?.args?.height).toBe(height);
    expect(height).toBeLessThan(560);
    await shot(s.page, "toast-stack");
  });

  // The shell keeps a window shown from hidden see-through until this word: said while the view
  // is still at its last height, it would show the new card cut to that height.
  it("says a new toast is drawn only once the window is as tall as the stack", async () => {
    await openSmallPage(s.page, "toast");
    await s.page.setViewportSize({ width: 392, height: 40 });
    await deliver(s.page, "kalvo-toast", toast("tall"));
    await expect.poll(async () => (await callsOf(s.page, "toast_resize")).length).toBeGreaterThan(0);
    await s.page.evaluate(() => new Promise((done) => setTimeout(done, 300)));
    expect(await callsOf(s.page, "toast_drawn")).toEqual([]);
    const height = (await callsOf(s.page, "toast_resize")).at(-1)?.args?.height as number;
    await s.page.setViewportSize({ width: 392, height });
    await expect.poll(async () => (await callsOf(s.page, "toast_drawn")).length).toBe(1);
  });

  it("a toast under the pointer stays 20 s and leaves 9000 ms after the pointer goes", async () => {
    await s.page.clock.install();
    await openSmallPage(s.page, "toast");
    await deliver(s.page, "kalvo-toast", toast("held"));
    await s.page.getByText("Aviso held").hover();
    await s.page.clock.runFor(20_000);
    expect(await cards().count()).toBe(1);
    await s.page.mouse.move(5, 500);
    await s.page.clock.runFor(8_900);
    expect(await cards().count()).toBe(1);
    const hidesBefore = (await callsOf(s.page, "toast_hide")).length;
    await s.page.clock.runFor(200);
    await expect.poll(() => cards().count()).toBe(0);
    await expect.poll(async () => (await callsOf(s.page, "toast_hide")).length).toBe(hidesBefore + 1);
  });

  it("each button sends its tray action and removes its toast; closing the last hides the window", async () => {
    await openSmallPage(s.page, "toast");
    const cases = [
      ["Ver", "approval-open:ap_newsletter"],
      ["Recusar", "reject:ap_newsletter"],
      ["Aprovar", "approve:ap_newsletter"],
    ] as const;
    for (const [label, id] of cases) {
      await deliver(s.page, "kalvo-toast", approval);
      if (label === "Ver") await shot(s.page, "toast-approval");
      await s.page.getByRole("button", { name: label }).click();
      await expect.poll(() => cards().count()).toBe(0);
      expect((await callsOf(s.page, "tray_action")).at(-1)?.args).toEqual({ id });
    }
    await deliver(s.page, "kalvo-toast", toast("msg"));
    await s.page.getByRole("button", { name: "Abrir" }).click();
    expect((await callsOf(s.page, "tray_action")).at(-1)?.args).toEqual({ id: "bot:b_rita" });

    await deliver(s.page, "kalvo-toast", toast("info", { botId: null, kind: "info" }));
    await expect.poll(() => cards().count()).toBe(1);
    expect(await s.page.getByRole("button").count()).toBe(1);
    const hides = (await callsOf(s.page, "toast_hide")).length;
    const actions = (await callsOf(s.page, "tray_action")).length;
    await cards().click();
    await expect.poll(async () => (await callsOf(s.page, "toast_hide")).length).toBe(hides + 1);
    expect((await callsOf(s.page, "tray_action")).length).toBe(actions);
  });
});
