import { describe, expect, it, vi } from "vitest";
import * as commands from "../src/desktop/bridge/commands";
import * as events from "../src/desktop/bridge/events";
import * as host from "../src/desktop/bridge/host";
import { FrameworkCommand, ShellCommand } from "../src/desktop/bridge/shellCommands";

const bridge = { ...host, ...commands, ...events };
import { listenDesktop } from "../src/desktop/bridge/events";
import { externalLinkTarget, isBlockedShortcut } from "../src/desktop/hardening";
import { pageClasses, selectPage } from "../src/desktop/pageSelection";
import { installHost } from "./fakeHost";

const flush = () => new Promise((r) => setTimeout(r, 0));

describe("host detection", () => {
  it("is a plain browser without the host object", () => {
    expect(bridge.desktopHost()).toBeNull();
    expect(bridge.isDesktop()).toBe(false);
    expect(bridge.isMacDesktop()).toBe(false);
  });

  it.each([
    ["MacIntel", "", true],
    ["", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", true],
    ["Linux x86_64", "Mozilla/5.0 (Macintosh)", false],
    ["Win32", "", false],
  ])("platform %j, user agent %j → mac %s", (platform, ua, expected) => {
    installHost();
    vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
    vi.spyOn(navigator, "userAgent", "get").mockReturnValue(ua);
    expect(bridge.isMacDesktop()).toBe(expected);
  });
});

describe("commands", () => {
  it("outside the desktop every wrapper does nothing", async () => {
    expect(await bridge.invokeQuiet("desktop_info")).toBeUndefined();
    expect(await bridge.getDesktopInfo()).toBeUndefined();
    expect(await bridge.installUpdate()).toBe("fora da app de desktop");
    expect(() => {
      bridge.pushDesktopState({});
      bridge.setTrafficLights(true);
      bridge.openExternal("https://exemplo.pt");
    }).not.toThrow();
  });

  it.each<[string, () => void, string, Record<string, unknown> | undefined]>([
    ["pushDesktopState", () => bridge.pushDesktopState({ unread: 1 }), ShellCommand.desktopState, { state: { unread: 1 } }],
    [
      "notifyDesktop bare",
      () => bridge.notifyDesktop("T", "B"),
      ShellCommand.notify,
      { title: "T", body: "B", botId: null, meta: null },
    ],
    [
      "notifyDesktop full",
      () => bridge.notifyDesktop("T", "B", "b1", { kind: "message" }),
      ShellCommand.notify,
      { title: "T", body: "B", botId: "b1", meta: { kind: "message" } },
    ],
    ["trayAction", () => bridge.trayAction("approve:a1"), ShellCommand.trayAction, { id: "approve:a1" }],
    ["panelResize", () => bridge.panelResize(420), ShellCommand.panelResize, { height: 420 }],
    ["panelHide", () => bridge.panelHide(3), ShellCommand.panelHide, { show: 3 }],
    ["toastResize", () => bridge.toastResize(96), ShellCommand.toastResize, { height: 96 }],
    ["toastHide", () => bridge.toastHide(), ShellCommand.toastHide, undefined],
    ["toastDrawn", () => bridge.toastDrawn(), ShellCommand.toastDrawn, undefined],
    ["quickSay", () => bridge.quickSay("olá"), ShellCommand.quickSay, { text: "olá" }],
    ["quickHide", () => bridge.quickHide(null), ShellCommand.quickHide, { show: null }],
    ["quickResize", () => bridge.quickResize(300), ShellCommand.quickResize, { height: 300 }],
    ["quickDrawn", () => bridge.quickDrawn(), ShellCommand.quickDrawn, undefined],
    ["mainDrawn", () => bridge.mainDrawn(), ShellCommand.mainDrawn, undefined],
    ["openMain bare", () => bridge.openMain(), ShellCommand.openMain, { botId: null }],
    ["openMain agent", () => bridge.openMain("b2"), ShellCommand.openMain, { botId: "b2" }],
    ["setTrafficLights", () => bridge.setTrafficLights(false), ShellCommand.setTrafficLights, { visible: false }],
    [
      "openExternal",
      () => bridge.openExternal("https://exemplo.pt/"),
      FrameworkCommand.openerOpenUrl,
      { url: "https://exemplo.pt/" },
    ],
  ])("%s sends its command", (_name, call, cmd, args) => {
    const host = installHost();
    call();
    expect(host.calls).toEqual([{ cmd, args }]);
  });

  it("the compiler refuses a command name or tray-action id outside the shell's table", () => {
    const host = installHost();
    // @ts-expect-error not a command of the shell
    void bridge.invokeQuiet("desktop_infos");
    // @ts-expect-error not a tray action
    bridge.trayAction("equipa");
    // @ts-expect-error a prefix the shell does not know
    bridge.trayAction("agent:b1");
    bridge.trayAction(`approval-open:${"a1"}`);
    expect(host.calls.map((c) => c.cmd)).toEqual([
      "desktop_infos",
      ShellCommand.trayAction,
      ShellCommand.trayAction,
      ShellCommand.trayAction,
    ]);
  });

  it("a rejected command is swallowed behind the quiet invoke", async () => {
    const host = installHost();
    host.answers.set("system_info", { err: "falhou" });
    await expect(bridge.getSystemInfo()).resolves.toBeUndefined();
    host.answers.set("desktop_info", { ok: { version: "0.1.0" } });
    await expect(bridge.getDesktopInfo()).resolves.toEqual({ version: "0.1.0" });
  });

  it("installUpdate hands its error text over and never rejects", async () => {
    const host = installHost();
    host.answers.set("install_update", { err: "As atualizações automáticas só existem nas versões instaladas." });
    await expect(bridge.installUpdate()).resolves.toBe("As atualizações automáticas só existem nas versões instaladas.");
    host.answers.set("install_update", { ok: null });
    await expect(bridge.installUpdate()).resolves.toBeNull();
  });

  it("openExternal falls back to a new browser window when the opener refuses", async () => {
    const host = installHost();
    host.answers.set("opener|open_url", { err: "Not allowed to open url x" });
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    bridge.openExternal("https://exemplo.pt/a");
    await flush();
    expect(open).toHaveBeenCalledWith("https://exemplo.pt/a", "_blank", "noopener");
  });
});

describe("listenDesktop", () => {
  it("passes the payload and stops", async () => {
    const host = installHost();
    const seen: unknown[] = [];
    const stop = bridge.onTrayAction((e) => seen.push(e));
    await flush();
    host.emit("kalvo-tray-action", { action: "bot", id: "b1" });
    stop();
    host.emit("kalvo-tray-action", { action: "bot", id: "b2" });
    expect(seen).toEqual([{ action: "bot", id: "b1" }]);
    expect(host.listening("kalvo-tray-action")).toBe(0);
  });

  it("a listener stopped before the host confirms ends with no subscription", async () => {
    const host = installHost();
    host.holdConfirmations = true;
    const handler = vi.fn();
    const stop = listenDesktop("kalvo-toast", handler);
    stop();
    host.confirmAll();
    await flush();
    expect(host.listening("kalvo-toast")).toBe(0);
    host.emit("kalvo-toast", { id: "1" });
    expect(handler).not.toHaveBeenCalled();
  });

  it("a show gives its number, or null when the shell sends none", async () => {
    const host = installHost();
    const handler = vi.fn();
    bridge.onQuickShow(handler);
    bridge.onTrayShow(handler);
    await flush();
    host.emit("kalvo-quick-show", 4);
    host.emit("kalvo-tray-show", "ignored");
    expect(handler.mock.calls).toEqual([[4], [null]]);
  });

  it("outside the desktop returns a stop function that does nothing", () => {
    const stop = bridge.onToast(() => undefined);
    expect(stop).toBeTypeOf("function");
    expect(() => stop()).not.toThrow();
  });
});

describe("isBlockedShortcut", () => {
  const field = document.createElement("input");
  const body = document.body;
  const key = (k: string, mods: string, target: EventTarget = body) => ({
    key: k,
    metaKey: mods.includes("cmd"),
    ctrlKey: mods.includes("ctrl"),
    altKey: mods.includes("alt"),
    shiftKey: mods.includes("shift"),
    target,
  });

  it.each([
    ["F5", "", true],
    ["F12", "", true],
    ["F3", "shift", true],
    ["r", "", false],
    ["r", "cmd", true],
    ["R", "ctrl", true],
    ["p", "cmd", true],
    ["f", "ctrl", true],
    ["s", "cmd", true],
    ["l", "cmd", true],
    ["r", "cmd+alt", false],
    ["i", "cmd+alt", true],
    ["c", "cmd+alt", true],
    ["i", "ctrl+shift", true],
    ["C", "cmd+shift", true],
    ["k", "cmd", false],
    ["n", "cmd", false],
    ["c", "cmd", false],
    ["v", "cmd", false],
    ["x", "ctrl", false],
    ["a", "cmd", false],
    ["z", "cmd", false],
    ["=", "cmd", true],
    ["+", "ctrl+shift", true],
    ["-", "ctrl", true],
    ["_", "ctrl+shift", true],
    ["0", "cmd", true],
    ["[", "cmd", true],
    ["]", "cmd", true],
    ["ArrowLeft", "cmd", true],
    ["ArrowRight", "cmd", true],
    ["ArrowLeft", "ctrl", false],
    ["ArrowLeft", "", false],
  ])("%s with %j → %s", (k, mods, expected) => {
    expect(isBlockedShortcut(key(k, mods))).toBe(expected);
  });

  it("Command+Left keeps moving the caret in a field", () => {
    expect(isBlockedShortcut(key("ArrowLeft", "cmd", field))).toBe(false);
  });
});

describe("link rule", () => {
  const page = "http://127.0.0.1:8788/index.html";
  const anchor = (href: string | null) => {
    const a = document.createElement("a");
    if (href !== null) a.setAttribute("href", href);
    const span = document.createElement("span");
    a.append(span);
    return span;
  };

  it.each([
    ["https link", "https://exemplo.pt/a", "https://exemplo.pt/a"],
    ["http link", "http://exemplo.pt/", "http://exemplo.pt/"],
    ["mailto", "mailto:ana@kalvo.test", "mailto:ana@kalvo.test"],
    ["same origin, absolute", "http://127.0.0.1:8788/planos", null],
    ["same origin, relative", "/planos", null],
    ["another port is another origin", "http://127.0.0.1:9999/", "http://127.0.0.1:9999/"],
    ["tel stays with the web view", "tel:+351210000000", null],
    ["javascript is never opened", "javascript:alert(1)", null],
    ["file address", "file:///etc/passwd", null],
    ["unparsable", "http://[", null],
  ])("%s", (_name, href, expected) => {
    expect(externalLinkTarget(anchor(href), page)).toBe(expected);
  });

  it("app pages on the own scheme: another scheme's address is not same-origin", () => {
    const app = "kalvo://localhost/index.html";
    expect(externalLinkTarget(anchor("mailto:ana@kalvo.test"), app)).toBe("mailto:ana@kalvo.test");
    expect(externalLinkTarget(anchor("/planos"), app)).toBeNull();
    expect(externalLinkTarget(anchor("https://exemplo.pt"), app)).toBe("https://exemplo.pt/");
  });

  it("an anchor without href or no anchor at all is left alone", () => {
    expect(externalLinkTarget(anchor(null), page)).toBeNull();
    expect(externalLinkTarget(document.createElement("div"), page)).toBeNull();
    expect(externalLinkTarget(null, page)).toBeNull();
  });
});

describe("page selection", () => {
  it.each([
    ["", "app", []],
    ["?quick=1", "quick", ["quick"]],
    ["?tray=1", "tray", ["tray"]],
    ["?toast", "toast", ["toast"]],
    ["?toast=", "toast", ["toast"]],
    ["?quick=0&tray=1", "quick", ["tray", "quick"]],
    ["?tray=1&toast=1", "tray", ["tray", "toast"]],
    ["?toast=1&quick=1&tray=1", "quick", ["tray", "toast", "quick"]],
    ["?traybar=1", "app", []],
    ["?user_code=ABCD-EFGH", "app", []],
  ])("%j → %s", (search, page, classes) => {
    expect(selectPage(search)).toBe(page);
    expect(pageClasses(search)).toEqual(classes);
  });
});
