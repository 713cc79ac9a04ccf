import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { DesktopInfo, SystemInfo } from "../src/desktop/bridge/types";
import { DesktopSettings } from "../src/settings/desktop/DesktopSettings";
import { appMemoryCaption, memoryText, processorText, shortcutText, systemText } from "../src/settings/desktop/systemFacts";
import { installHost } from "./fakeHost";

afterEach(cleanup);

const desktopInfo: DesktopInfo = {
  autostart: true,
  panel: true,
  shortcut: "Alt+Espaço",
  toast: true,
  tray: false,
  updates: false,
  version: "0.1.0",
};
const systemInfo: SystemInfo = {
  os: "macos",
  osVersion: "14.5",
  arch: "x86_64",
  cpus: 8,
  cpuModel: "Intel Core i7",
  memTotalMb: 16384,
  appMemMb: 182,
};

describe("the computer's facts", () => {
  it.each<[string, string, string]>([
    ["macOS with its version", systemText(systemInfo), "macOS 14.5 · x86_64"],
    ["another system unchanged", systemText({ os: "linux", osVersion: "6.1", arch: "x86_64" }), "linux 6.1 · x86_64"],
    ["no version", systemText({ os: "linux", osVersion: null, arch: "aarch64" }), "linux · aarch64"],
    ["1 núcleo", processorText({ cpuModel: "M1", cpus: 1 }), "M1 · 1 núcleo"],
    ["8 núcleos, no model", processorText({ cpuModel: null, cpus: 8 }), "— · 8 núcleos"],
    ["8192 MB", memoryText(8192), "8 GB"],
    ["12288 MB", memoryText(12288), "12 GB"],
    ["12000 MB", memoryText(12000), "11.7 GB"],
    ["0 MB", memoryText(0), "—"],
    ["no memory", memoryText(null), "—"],
    ["a shortcut", shortcutText("Alt+Espaço"), "Alt+Espaço"],
    ["no shortcut", shortcutText(""), "—"],
  ])("%s", (_name, text, expected) => {
    expect(text).toBe(expected);
  });

  it.each([
    [182, "a app usa ~182 MB"],
    [0, null],
    [null, null],
  ])("app memory %j → %j", (mb, caption) => {
    expect(appMemoryCaption(mb)).toBe(caption);
  });
});

describe("DesktopSettings", () => {
  const deferred = () => {
    let resolve: (v: unknown) => void = () => undefined;
    const promise = new Promise((r) => (resolve = r));
    return { promise, resolve };
  };

  it("shows only “A carregar…” until the desktop information arrives, even with the system's", async () => {
    const host = installHost();
    const info = deferred();
    const invoke = host.invoke.bind(host);
    host.invoke = (cmd, args) => (cmd === "desktop_info" ? (info.promise as Promise<unknown>) : invoke(cmd, args));
    host.answers.set("system_info", { ok: systemInfo });
    const { container } = render(<DesktopSettings />);
    await act(async () => {});
    expect(container.textContent).toBe("A carregar…");
    await act(async () => info.resolve(desktopInfo));
    const text = container.textContent!;
    for (const part of [
      "App Kalvo",
      "Versão0.1.0",
      "Atalho globalAlt+Espaçoabre a janela rápida",
      "Arrancar com o sistemaSim",
      "Ícone na barraInativo",
      "Este computador",
      "SistemamacOS 14.5 · x86_64",
      "ProcessadorIntel Core i7 · 8 núcleos",
      "Memória16 GBa app usa ~182 MB",
      "Escondida na barra de menu, a app pára as animações e as leituras de rotina para gastar menos.",
    ])
      expect(text).toContain(part);
    expect(text.indexOf("App Kalvo")).toBeLessThan(text.indexOf("Este computador"));
    expect(text).not.toContain("Atualizações");
  });

  it("stays on “A carregar…” when desktop_info fails; leaves the computer out when system_info fails", async () => {
    const host = installHost();
    host.answers.set("desktop_info", { err: "falhou" });
    host.answers.set("system_info", { ok: systemInfo });
    const first = render(<DesktopSettings />);
    await act(async () => {});
    expect(first.container.textContent).toBe("A carregar…");
    first.unmount();

    host.answers.set("desktop_info", { ok: { ...desktopInfo, autostart: false, tray: true, shortcut: "" } });
    host.answers.set("system_info", { err: "falhou" });
    const { container } = render(<DesktopSettings />);
    await act(async () => {});
    expect(container.textContent).toContain("Arrancar com o sistemaNão");
    expect(container.textContent).toContain("Ícone na barraAtivo");
    expect(container.textContent).toContain("Atalho global—");
    expect(container.textContent).not.toContain("Este computador");
  });

  it("null facts render without a memory caption or version", async () => {
    const host = installHost();
    host.answers.set("desktop_info", { ok: desktopInfo });
    host.answers.set("system_info", {
      ok: { os: "linux", osVersion: null, arch: "x86_64", cpus: 1, cpuModel: null, memTotalMb: null, appMemMb: 0 },
    });
    const { container } = render(<DesktopSettings />);
    await act(async () => {});
    expect(container.textContent).toContain("Sistemalinux · x86_64");
    expect(container.textContent).toContain("Processador— · 1 núcleo");
    expect(container.textContent).toContain("Memória—Escondida");
    expect(container.textContent).not.toContain("a app usa");
  });

  it.each<[string, { ok: null } | { err: string }, string, string]>([
    ["a refused install shows the shell's text as an alert", { err: "Sem ligação." }, "alert", "Sem ligação."],
    ["an accepted install says the app restarts", { ok: null }, "status", "Atualização instalada. A app reinicia."],
  ])("%s", async (_name, answer, role, text) => {
    const host = installHost();
    host.answers.set("desktop_info", { ok: { ...desktopInfo, updates: true } });
    host.answers.set("install_update", answer);
    render(<DesktopSettings />);
    await act(async () => {});
    expect(screen.getByText("A app atualiza-se sozinha; podes forçar aqui.")).toBeTruthy();
    const button = screen.getByRole("button", { name: "Atualizar" });
    await act(async () => button.click());
    expect(screen.getByRole(role).textContent).toBe(text);
    expect(button.hasAttribute("disabled")).toBe(false);
    expect(host.calls.filter((c) => c.cmd === "install_update")).toHaveLength(1);
  });
});
