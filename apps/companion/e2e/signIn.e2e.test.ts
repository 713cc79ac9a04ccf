import { describe, expect, it } from "vitest";
import { API, control, DEMO_EMAIL, DEMO_PASSWORD, outbox, requests, WEB } from "./env";
import { signIn, useBrowser } from "./fixture";

describe("sign-in in a browser", () => {
  const s = useBrowser({ desktop: false });

  it("refuses a wrong password with the service's text", async () => {
    await signIn(s.page, "errada");
    await expect(s.page.getByRole("alert").textContent()).resolves.toBe("Email ou palavra-passe errados.");
    expect(await s.page.evaluate(() => localStorage.getItem("kalvo_token"))).toBeNull();
  });

  it("Tab goes from the email to the password, and Enter there signs in", async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    await page.getByLabel("Email").fill(DEMO_EMAIL);
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("login-password");
    await page.keyboard.type(DEMO_PASSWORD);
    await page.keyboard.press("Enter");
    await page.getByRole("button", { name: "Terminar sessão" }).waitFor();
  });

  it("a token this computer cannot keep says so, not that the session ended", async () => {
    const page = s.page;
    // a full disk: the browser refuses to store the token
    await s.context.addInitScript(() => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key: string, value: string) {
        if (key === "kalvo_token") throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        setItem.call(this, key, value);
      };
    });
    await signIn(page);
    await page
      .getByRole("alert")
      .getByText("A app não consegue guardar a sessão neste computador. Liberta espaço no disco e tenta de novo.", {
        exact: true,
      })
      .waitFor();
    expect(await page.getByText("A tua sessão terminou", { exact: false }).count()).toBe(0);
    await page.getByRole("heading", { name: "Entrar no Kalvo" }).waitFor();
    // the session the app could not keep is ended on the service too
    await expect
      .poll(async () => (await requests()).map((r) => `${r.method} ${r.path} ${r.status}`))
      .toContain("POST /auth/logout 204");
  });

  it("signs in, stays signed in across a reload, and signs out", async () => {
    const page = s.page;
    await signIn(page);
    await page.getByRole("button", { name: "Terminar sessão" }).waitFor();
    await page.getByRole("log", { name: "Mensagens com Chefe" }).waitFor();
    await page.getByRole("img", { name: "Rita" }).waitFor();
    expect(await page.evaluate(() => localStorage.getItem("kalvo_token"))).toBeTruthy();

    await page.reload();
    await page.getByRole("button", { name: "Terminar sessão" }).waitFor();

    await page.getByRole("button", { name: "Terminar sessão" }).click();
    await page.getByRole("heading", { name: "Entrar no Kalvo" }).waitFor();
    expect(await page.evaluate(() => localStorage.getItem("kalvo_token"))).toBeNull();
    const log = await requests();
    expect(log.map((r) => `${r.method} ${r.path} ${r.status}`)).toEqual(
      expect.arrayContaining(["POST /auth/login 200", "GET /auth/me 200", "GET /bots 200", "POST /auth/logout 204"]),
    );
  });

  it("a reply that arrives live updates the team and shows a page toast", async () => {
    const page = s.page;
    await signIn(page);
    await page.getByRole("img", { name: "Rita" }).waitFor();
    const token = await page.evaluate(() => localStorage.getItem("kalvo_token"));
    const { bots } = (await (await fetch(`${API}/bots`, { headers: { authorization: `Bearer ${token}` } })).json()) as {
      bots: { id: string; name: string }[];
    };
    const rita = bots.find((b) => b.name === "Rita")!;
    // the socket is open once the service has handed out a ticket and it was used
    await expect.poll(async () => (await requests()).some((r) => r.path.startsWith("/live"))).toBe(true);
    await control("reply", { bot_id: rita.id, text: "Já tenho as **três** propostas prontas." });
    await page.getByText("Rita respondeu").waitFor();
    await page.getByText("Já tenho as três propostas prontas.").first().waitFor();
  });

  it("a token the service no longer knows leads back to the sign-in page", async () => {
    await s.page.goto(`${WEB}/`);
    await s.page.evaluate(() => localStorage.setItem("kalvo_token", "gone"));
    await s.page.reload();
    await s.page.getByRole("heading", { name: "Entrar no Kalvo" }).waitFor();
    expect(await s.page.evaluate(() => localStorage.getItem("kalvo_token"))).toBeNull();
  });

  it("the device address asks to sign in first, then shows the device page", async () => {
    await s.page.goto(`${WEB}/device?user_code=klv4-7q2m`);
    await s.page.getByText("Inicia sessão ou cria conta para aprovar o CLI.").waitFor();
    await s.page.getByLabel("Email").fill(DEMO_EMAIL);
    await s.page.getByLabel("Palavra-passe").fill(process.env.KALVO_DEMO_PASSWORD || "kalvo-demo");
    await s.page.getByRole("button", { name: "Entrar" }).click();
    await s.page.getByRole("heading", { name: "Ligar o CLI" }).waitFor();
    expect(await s.page.getByLabel("Código de autorização").inputValue()).toBe("KLV4-7Q2M");
  });

  it("resets a forgotten password through the mailed token", async () => {
    const page = s.page;
    await page.goto(`${WEB}/`);
    await page.getByRole("link", { name: "Esqueceste-te?" }).click();
    await page.getByLabel("Email").fill(DEMO_EMAIL);
    await page.getByRole("button", { name: "Enviar ligação" }).click();
    await page.getByRole("status").waitFor();
    const mail = (await outbox()).find((m) => m.to === DEMO_EMAIL);
    expect(mail?.token).toBeTruthy();

    await page.goto(`${WEB}/repor-palavra-passe?token=${encodeURIComponent(mail!.token)}`);
    await page.getByLabel("Palavra-passe nova").fill("uma-nova-frase");
    await page.getByLabel("Repete a palavra-passe").fill("uma-nova-fras");
    await page.getByText("As duas palavras-passe não são iguais.").waitFor();
    await page.getByLabel("Repete a palavra-passe").fill("uma-nova-frase");
    await page.getByRole("button", { name: "Guardar palavra-passe" }).click();
    await page.getByRole("heading", { name: "Palavra-passe alterada" }).waitFor();
    await page.getByRole("button", { name: "Entrar" }).click();
    await signIn(page, "uma-nova-frase");
    await page.getByRole("button", { name: "Terminar sessão" }).waitFor();

    // the token is used up
    await page.goto(`${WEB}/repor-palavra-passe?token=${encodeURIComponent(mail!.token)}`);
    await page.getByLabel("Palavra-passe nova").fill("outra-frase-longa");
    await page.getByLabel("Repete a palavra-passe").fill("outra-frase-longa");
    await page.getByRole("button", { name: "Guardar palavra-passe" }).click();
    await page.getByRole("alert").waitFor();
  });
});
