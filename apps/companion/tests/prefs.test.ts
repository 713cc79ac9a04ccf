import { describe, expect, it, vi } from "vitest";
import { canNotify, readSoundPrefs, type NotifyPrefs, type SoundPrefs } from "../src/lib/notifyPrefs";
import { readModelPrefs, writeModelPrefs } from "../src/lib/prefs";
import { soundAllowed, type Played } from "../src/lib/sounds";
import { readJson, readText, writeText } from "../src/lib/storage";
import { getToken, setToken } from "../src/lib/token";
import { loadUiOwner, setUiOwner, uiGet, uiSet } from "../src/lib/uiStore";

function breakStorage() {
  const boom = () => {
    throw new DOMException("denied", "SecurityError");
  };
  vi.spyOn(Storage.prototype, "getItem").mockImplementation(boom);
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(boom);
  vi.spyOn(Storage.prototype, "removeItem").mockImplementation(boom);
}

describe("readModelPrefs", () => {
  it.each([
    ["nothing stored", {}, { model: "", effort: "medium" }],
    [
      "v3 wins over v2",
      { kalvo_prefs_v3: '{"model":"m3","effort":"high"}', kalvo_prefs_v2: '{"model":"m2"}' },
      { model: "m3", effort: "high" },
    ],
    ["v2 when there is no v3", { kalvo_prefs_v2: '{"model":"m2","effort":"low"}' }, { model: "m2", effort: "low" }],
    ["bad JSON gives defaults", { kalvo_prefs_v3: "{oops" }, { model: "", effort: "medium" }],
    ["unknown effort falls back", { kalvo_prefs_v3: '{"model":"m","effort":"max"}' }, { model: "m", effort: "medium" }],
    ["wrong kinds fall back", { kalvo_prefs_v3: '{"model":5,"effort":null}' }, { model: "", effort: "medium" }],
    ["a list is not prefs", { kalvo_prefs_v3: "[1]" }, { model: "", effort: "medium" }],
  ])("%s", (_name, stored, expected) => {
    for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
    expect(readModelPrefs()).toEqual(expected);
  });

  it("writeModelPrefs merges into v3", () => {
    localStorage.setItem("kalvo_prefs_v2", '{"model":"m2","effort":"low"}');
    writeModelPrefs({ effort: "high" });
    expect(JSON.parse(localStorage.getItem("kalvo_prefs_v3")!)).toEqual({ model: "m2", effort: "high" });
    writeModelPrefs({ model: "" });
    expect(readModelPrefs()).toEqual({ model: "", effort: "high" });
  });
});

describe("storage failure", () => {
  it("reads give defaults and writes are dropped, never an exception", () => {
    localStorage.setItem("kalvo_token", "t");
    localStorage.setItem("kalvo_prefs_v3", '{"model":"m","effort":"high"}');
    breakStorage();
    expect(getToken()).toBeNull();
    expect(readModelPrefs()).toEqual({ model: "", effort: "medium" });
    expect(canNotify(0)).toBe(true);
    expect(readSoundPrefs().enabled).toBe(true);
    expect(readText("x", "session")).toBeNull();
    expect(readJson("x", 7)).toBe(7);
    expect(() => {
      setToken("new");
      writeModelPrefs({ model: "x" });
      writeText("x", "1", "session");
      uiSet("k", 1);
    }).not.toThrow();
    expect(uiGet("k", "fallback")).toBe("fallback");
  });

  it("loadUiOwner keeps the active user when storage fails", () => {
    setUiOwner("u_ana");
    uiSet("settingsSection", "conta");
    breakStorage();
    expect(loadUiOwner()).toBe("u_ana");
  });

  it("a value that cannot be serialised is dropped", () => {
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(() => uiSet("k", cyclic)).not.toThrow();
  });
});

describe("per-user interface store", () => {
  it("keeps each user's values apart and reloads the owner from storage", () => {
    setUiOwner("u_ana");
    uiSet("settingsSection", "conta");
    setUiOwner("u_rui");
    expect(uiGet("settingsSection", null)).toBeNull();
    localStorage.setItem("kalvo_ui_owner", "u_ana");
    expect(loadUiOwner()).toBe("u_ana");
    expect(uiGet("settingsSection", null)).toBe("conta");
  });
});

describe("canNotify", () => {
  const now = 1_700_000_000_000;
  it.each([
    ["defaults", null, true],
    ["disabled", { enabled: false, dndUntil: null }, false],
    ["do-not-disturb in the future", { enabled: true, dndUntil: now + 1 }, false],
    ["do-not-disturb that has passed", { enabled: true, dndUntil: now - 1 }, true],
    ["do-not-disturb ending now", { enabled: true, dndUntil: now }, true],
    ["garbage", "nope", true],
  ])("%s → %s", (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem("kalvo_notify_v1", JSON.stringify(stored));
    expect(canNotify(now)).toBe(expected);
  });
});

describe("soundAllowed", () => {
  const on: SoundPrefs = { enabled: true, volume: 0.5, kinds: { message: true, question: true, approval: true, machine: true } };
  const free: NotifyPrefs = { enabled: true, dndUntil: null };
  const now = 100_000;
  it.each<[string, SoundPrefs, NotifyPrefs, Played[], boolean]>([
    ["all on", on, free, [], true],
    ["sounds off", { ...on, enabled: false }, free, [], false],
    ["kind off", { ...on, kinds: { ...on.kinds, approval: false } }, free, [], false],
    ["volume 0", { ...on, volume: 0 }, free, [], false],
    ["do-not-disturb", on, { enabled: true, dndUntil: now + 1000 }, [], false],
    ["same kind 1 s ago", on, free, [{ kind: "approval", at: now - 1000 }], false],
    ["same kind 2 s ago", on, free, [{ kind: "approval", at: now - 2000 }], true],
    ["other kind just now", on, free, [{ kind: "message", at: now - 10 }], true],
    [
      "three tones in 10 s",
      on,
      free,
      [
        { kind: "message", at: now - 9000 },
        { kind: "question", at: now - 6000 },
        { kind: "machine", at: now - 3000 },
      ],
      false,
    ],
    [
      "three tones, the oldest out of the window",
      on,
      free,
      [
        { kind: "message", at: now - 10_000 },
        { kind: "question", at: now - 6000 },
        { kind: "machine", at: now - 3000 },
      ],
      true,
    ],
  ])("%s → %s", (_name, sound, notify, played, expected) => {
    expect(soundAllowed(sound, notify, "approval", now, played)).toBe(expected);
  });

  it("machine is on by default", () => {
    expect(readSoundPrefs().kinds.machine).toBe(true);
  });
});
