// Screenshots of the main pages against a running stand-in service, for a
// look before calling a page done: node tools/screenshots.mjs [outDir]
import { mkdir } from "node:fs/promises";
import { chromium } from "playwright-core";
import { launchOptions } from "../e2e/browser.mjs";
import { keepOffline } from "../e2e/offline.mjs";

const WEB = process.env.KALVO_WEB_URL || "http://127.0.0.1:8788";
const out = process.argv[2] || "e2e/shots";
await mkdir(out, { recursive: true });

const browser = await chromium.launch(launchOptions());
const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, deviceScaleFactor: 1 });
await keepOffline(context);
const page = await context.newPage();
const shot = async (name) => {
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${out}/${name}.png` });
  console.log(`${out}/${name}.png`);
};

await page.goto(`${WEB}/`);
await page.getByLabel("Email").waitFor();
await shot("login");
await page.getByLabel("Email").fill("ana@kalvo.test");
await page.getByLabel("Palavra-passe").fill("errada");
await page.getByRole("button", { name: "Entrar" }).click();
await page.getByRole("alert").waitFor();
await shot("login-error");
await page.goto(`${WEB}/repor-palavra-passe`);
await shot("reset-request");
await page.goto(`${WEB}/repor-palavra-passe?token=abc`);
await shot("reset-choose");
await page.goto(`${WEB}/`);
await page.getByLabel("Email").fill("ana@kalvo.test");
await page.getByLabel("Palavra-passe").fill(process.env.KALVO_DEMO_PASSWORD || "kalvo-demo");
await page.getByRole("button", { name: "Entrar" }).click();
await page.getByRole("log", { name: "Mensagens com Chefe" }).waitFor();
await page.waitForTimeout(600);
await shot("main");
const token = await page.evaluate(() => localStorage.getItem("kalvo_token"));
const api = process.env.KALVO_API_URL || "http://127.0.0.1:8787";
const { bots } = await (await fetch(`${api}/bots`, { headers: { authorization: `Bearer ${token}` } })).json();
await page.waitForTimeout(800);
await fetch(`${api}/__control/reply`, {
  method: "POST",
  headers: { "content-type": "application/json" },
  body: JSON.stringify({
    bot_id: bots[1].id,
    text: "Terminei a comparação: os **CTT** ficam 12 % mais baratos para encomendas até 2 kg.",
  }),
});
await page.getByText("respondeu").first().waitFor();
await shot("main-toast");
await page.getByLabel("Mensagem para Chefe").fill("Prepara o resumo da semana, com uma tabela e o código do cálculo.");
await page.keyboard.press("Enter");
await page.getByText("Deixa-me verificar.").waitFor();
await shot("main-streaming");
await page.getByText("Queres que avance já?").last().waitFor();
await shot("main-reply");
await page.setViewportSize({ width: 420, height: 820 });
await shot("main-narrow");
await page.getByRole("button", { name: "Abrir lista" }).click();
await shot("main-drawer");
await page.setViewportSize({ width: 1280, height: 820 });
const { user_code: userCode } = await (await fetch(`${api}/oauth2/device/code`, { method: "POST" })).json();
await page.goto(`${WEB}/device?user_code=${userCode}`);
await page.getByRole("heading", { name: "Ligar o CLI" }).waitFor();
await shot("device");
await page.getByLabel("Código de autorização").fill("8Y5");
await page.getByRole("button", { name: "Aprovar dispositivo" }).click();
await shot("device-invalid");
await page.getByLabel("Código de autorização").fill(userCode);
await page.getByRole("button", { name: "Aprovar dispositivo" }).click();
await page.getByRole("heading", { name: "Dispositivo aprovado" }).waitFor();
await shot("device-approved");
for (const small of ["tray", "quick", "toast"]) {
  await page.setViewportSize({ width: 400, height: 220 });
  await page.goto(`${WEB}/index.html?${small}=1`);
  await shot(small);
}
await browser.close();
