import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { control } from "./env";
import { signIn, useBrowser } from "./fixture";
import { accountToken, hubPeer, linkMachine, listedDevices, type Machine } from "./linkPeers";

const machines = (page: Page) => page.getByRole("region", { name: /^Máquinas/ });
// a row reads the machine's name over its status
const row = (page: Page, name: string) => machines(page).locator("li button", { has: page.getByText(name, { exact: true }) });
const status = (page: Page, name: string) => row(page, name).locator("span.block").last();

describe("Link machines in the main screen", () => {
  const s = useBrowser({ desktop: false });
  let machine: Machine | null = null;
  afterEach(async () => {
    await machine?.stop();
    machine = null;
  });

  async function linked(id: string) {
    const token = await accountToken();
    machine = await linkMachine(id);
    await expect.poll(async () => (await listedDevices(token)).find((d) => d.id === id)?.online, { timeout: 15_000 }).toBe(true);
    const name = (await listedDevices(token)).find((d) => d.id === id)!.name;
    return { token, name };
  }

  it("lists a linked machine with what its agent does, and tells when it asks and finishes", { timeout: 90_000 }, async () => {
    const { token, name } = await linked("maquina-e2e");
    await signIn(s.page);
    await row(s.page, name).waitFor();
    await expect.poll(() => status(s.page, name).textContent()).toBe("Ligada");

    // another client starts the turns; the page only watches
    const peer = await hubPeer(token, machine!.id);
    const first = await peer.newSession(machine!.folder);
    const slow = peer.prompt(first, "um passo lento");
    await expect.poll(() => status(s.page, name).textContent(), { timeout: 10_000 }).toBe("A trabalhar");
    const second = await peer.newSession(machine!.folder);
    void peer.prompt(second, "outro passo lento").catch(() => undefined);
    await expect.poll(() => status(s.page, name).textContent(), { timeout: 10_000 }).toBe("A trabalhar · 2 sessões");
    await slow;
    await s.page.getByText(`${name}: o agente terminou`).first().waitFor({ timeout: 15_000 });

    const third = await peer.newSession(machine!.folder);
    void peer.prompt(third, "editar o ficheiro").catch(() => undefined);
    await expect.poll(() => status(s.page, name).textContent(), { timeout: 10_000 }).toBe("À espera de ti");
    await s.page.getByText(`${name} precisa de ti`).waitFor();

    await control("link/machine", { device: machine!.id, online: false });
    await s.page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await expect.poll(() => status(s.page, name).textContent(), { timeout: 10_000 }).toBe("Desligada");
    peer.close();
  });

  it(
    "the setup page selects a machine that connects while it is shown, and gives way to its workspace",
    { timeout: 60_000 },
    async () => {
      await signIn(s.page);
      await machines(s.page).getByRole("button", { name: "Ligar uma máquina" }).click();
      await s.page.getByRole("heading", { name: "Ligar uma máquina" }).waitFor();
      await s.page.getByRole("status").getByText("À espera da primeira máquina…").waitFor();
      const { name } = await linked("maquina-nova");
      // within one poll of the list
      await s.page.getByRole("main").getByRole("heading", { level: 1, name, exact: true }).waitFor({ timeout: 8000 });
      expect(await s.page.getByRole("heading", { name: "Ligar uma máquina" }).count()).toBe(0);
      expect(await row(s.page, name).getAttribute("aria-current")).toBe("page");
    },
  );
});
