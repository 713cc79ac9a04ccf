import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readNotifyPrefs, readSoundPrefs } from "../src/lib/notifyPrefs";
import { setUiOwner, uiGet, uiSet } from "../src/lib/uiStore";
import { filterSections, foldText, SettingsSectionList } from "../src/settings/sections";
import { SettingsPanel, type SettingsPanelProps } from "../src/settings/SettingsPanel";
import { SignOutButton } from "../src/auth/SignOutButton";
import { installHost } from "./fakeHost";

afterEach(cleanup);

const ids = (query: string) => filterSections(SettingsSectionList, query).map((s) => s.id);

describe("the settings search", () => {
  it.each<[string, string, string[]]>([
    ["empty query lists everything", "  ", ["conta", "modelo", "notificacoes", "desktop"]],
    ["a label without its accents", "notificacoes", ["notificacoes"]],
    ["accents and case in the query fold too", "NOTIFICAÇÕES", ["notificacoes"]],
    ["a hint", "atalho", ["desktop"]],
    ["a keyword", "volume", ["notificacoes"]],
    ["a keyword with accents typed plainly", "maquinas", ["notificacoes"]],
    ["a group", "preferencias", ["modelo", "notificacoes"]],
    ["the desktop group", "esta app", ["desktop"]],
    ["nothing", "xyz", []],
  ])("%s", (_name, query, expected) => {
    expect(ids(query)).toEqual(expected);
  });

  it("folds to lower case without marks", () => {
    expect(foldText("Ícone Não")).toBe("icone nao");
  });

  it("the desktop section is the last entry", () => {
    expect(SettingsSectionList.at(-1)).toMatchObject({
      id: "desktop",
      label: "App de desktop",
      hint: "Atalho, arranque e atualizações",
      group: "Esta app",
      icon: "monitor",
    });
  });
});

function open(overrides: Partial<SettingsPanelProps> = {}) {
  const onSignOut = vi.fn();
  const props: SettingsPanelProps = {
    user: { email: "ana@kalvo.test", name: "Ana Sousa" },
    preferences: { model: null },
    models: [{ id: "m1", name: "Kalvo Pro" }],
    modelChoice: true,
    saving: false,
    onSetModel: vi.fn(),
    onClose: vi.fn(),
    signOut: <SignOutButton onSignOut={onSignOut} />,
    ...overrides,
  };
  return { props, onSignOut, ...render(<SettingsPanel {...props} />) };
}
const nav = () => within(screen.getByRole("navigation", { name: "Secções" }));
const entry = (label: RegExp) => nav().getByRole("button", { name: label });
// hidden sections have no accessible role, so they are found by their label
const region = (label: string) => document.querySelector<HTMLElement>(`section[aria-label="${label}"]`);
const search = (text: string) => fireEvent.change(screen.getByLabelText("Procurar nas definições"), { target: { value: text } });

describe("SettingsPanel", () => {
  it("in a browser has no desktop entry and no “Esta app” group; without model choice no “Modelo”", () => {
    open({ modelChoice: false });
    expect(nav().queryByRole("group", { name: "Esta app" })).toBeNull();
    expect(nav().queryByRole("button", { name: /App de desktop/ })).toBeNull();
    expect(nav().queryByRole("button", { name: /^Modelo/ })).toBeNull();
    search("desktop");
    expect(nav().getByText("Nada encontrado.")).toBeTruthy();
  });

  it("in the desktop lists the desktop section last", () => {
    installHost();
    open();
    const labels = nav()
      .getAllByRole("button")
      .map((b) => b.textContent);
    expect(labels.at(-1)).toContain("App de desktop");
    expect(labels).toHaveLength(4);
  });

  it("mounts a section on first selection and keeps it mounted, hidden; each opening mounts afresh", async () => {
    const host = installHost();
    const infoCalls = () => host.calls.filter((c) => c.cmd === "desktop_info").length;
    const first = open();
    expect(region("Conta")!.hidden).toBe(false);
    expect(region("App de desktop")).toBeNull();
    expect(infoCalls()).toBe(0);

    await act(async () => entry(/App de desktop/).click());
    expect(infoCalls()).toBe(1);
    act(() => entry(/^Conta/).click());
    expect(region("App de desktop")!.hidden).toBe(true);
    await act(async () => entry(/App de desktop/).click());
    expect(infoCalls()).toBe(1);
    expect(uiGet("settingsSection", null)).toBe("desktop");

    first.unmount();
    await act(async () => void open());
    expect(region("App de desktop")!.hidden).toBe(false);
    expect(infoCalls()).toBe(2);
  });

  it("remembers the section per user and takes an asked-for section first", () => {
    setUiOwner("u1");
    uiSet("settingsSection", "notificacoes");
    const first = open();
    expect(entry(/Notificações/).getAttribute("aria-current")).toBe("page");
    first.unmount();
    open({ initialSection: "modelo" });
    expect(entry(/^Modelo/).getAttribute("aria-current")).toBe("page");
    expect(uiGet("settingsSection", null)).toBe("modelo");
    cleanup();
    setUiOwner("u2");
    open();
    expect(entry(/^Conta/).getAttribute("aria-current")).toBe("page");
    setUiOwner(null);
  });

  it("a remembered section that no longer applies falls back to the first", () => {
    uiSet("settingsSection", "desktop");
    open();
    expect(entry(/^Conta/).getAttribute("aria-current")).toBe("page");
  });

  it.each<[string, () => void]>([
    ["Escape", () => fireEvent.keyDown(document, { key: "Escape" })],
    ["the close button", () => screen.getByRole("button", { name: "Fechar" }).click()],
    ["a click outside", () => fireEvent.mouseDown(screen.getByRole("dialog").parentElement!)],
  ])("%s closes it", (_name, act) => {
    const { props } = open();
    fireEvent.mouseDown(screen.getByRole("dialog"));
    expect(props.onClose).not.toHaveBeenCalled();
    act();
    expect(props.onClose).toHaveBeenCalledOnce();
  });

  it("the account shows the e-mail and signs out", () => {
    const { onSignOut } = open();
    expect(screen.getByText("ana@kalvo.test")).toBeTruthy();
    screen.getByRole("button", { name: "Terminar sessão" }).click();
    expect(onSignOut).toHaveBeenCalledOnce();
  });

  it("the model section sets the account model and waits while saving", () => {
    const { props, rerender } = open({ initialSection: "modelo" });
    act(() => screen.getByRole("radio", { name: /Kalvo Pro/ }).click());
    expect(props.onSetModel).toHaveBeenCalledWith("m1");
    rerender(<SettingsPanel {...props} preferences={{ model: "m1" }} saving />);
    expect(screen.getByRole("radio", { name: /Kalvo Pro/ }).getAttribute("aria-checked")).toBe("true");
    expect(screen.getByText("A guardar…")).toBeTruthy();
    expect(screen.getByRole("radio", { name: /Automático/ }).hasAttribute("disabled")).toBe(true);
  });

  it("notifications and sounds write the preferences that canNotify and playSound read", () => {
    open({ initialSection: "notificacoes" });
    act(() => screen.getByRole("switch", { name: "Avisos" }).click());
    expect(readNotifyPrefs().enabled).toBe(false);
    fireEvent.change(screen.getByLabelText("Não incomodar"), { target: { value: "1h" } });
    const until = readNotifyPrefs().dndUntil!;
    expect(until - Date.now()).toBeGreaterThan(3_590_000);
    expect(screen.getByText(/^Até às \d\d:\d\d$/)).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Não incomodar"), { target: { value: "off" } });
    expect(readNotifyPrefs().dndUntil).toBeNull();

    fireEvent.change(screen.getByLabelText("Volume"), { target: { value: "25" } });
    act(() => screen.getByRole("switch", { name: "Máquinas" }).click());
    expect(readSoundPrefs()).toMatchObject({ enabled: true, volume: 0.25, kinds: { machine: false, message: true } });
    act(() => screen.getByRole("switch", { name: "Sons" }).click());
    expect(readSoundPrefs().enabled).toBe(false);
    expect(screen.getByLabelText("Volume").hasAttribute("disabled")).toBe(true);
  });
});
