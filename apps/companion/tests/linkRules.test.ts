import { describe, expect, it } from "vitest";
import { machineHash, machineShape } from "../src/link/machineShape";
import { relativeTime } from "../src/link/relativeTime";
import { hasDevices, installerCommand, newlyListed, setupSteps, waitingLine } from "../src/link/setupSteps";
import { codeToApprove, formatUserCode } from "../src/link/userCode";

describe("the device code field", () => {
  it.each([
    ["8y5r xe74", "8Y5R-XE74"],
    ["8Y5R-XE74ZZZ", "8Y5R-XE74"],
    ["abcd", "ABCD"],
    ["abcde", "ABCD-E"],
    ["ab-cd-ef-gh", "ABCD-EFGH"],
    ["çãé ñ 12", "12"],
    ["<b>ab</b>", "BABB"],
    ["\u202eab\u202ccd\u0000", "ABCD"],
    ["１２ab", "AB"],
    ["", ""],
    ["x".repeat(100_000), "XXXX-XXXX"],
  ])("%j becomes %j", (typed, shown) => {
    expect(formatUserCode(typed)).toBe(shown);
  });

  it.each([
    ["8Y5R-XE74", "8Y5R-XE74"],
    ["  abcd-efg ", "ABCD-EFG"],
    ["ABCDEFGH", "ABCDEFGH"],
    ["ABC", null],
    ["ABCD-EF", null],
    ["   ", null],
    ["", null],
  ])("submitting %j sends %j", (field, sent) => {
    expect(codeToApprove(field)).toBe(sent);
  });
});

describe("machine avatars", () => {
  // Values of the same hash taken independently (BigInt-free reference table).
  it.each([
    ["", 0, "cristal", 0],
    ["a", 97, "gota", 0],
    ["abc", 96354, "cristal", 33],
    ["hello", 99162322, "escudo", 95],
    ["este-computador", 582960930, "cristal", 48],
    ["mac-ana", 823546966, "escudo", 88],
    ["😀", 1772899, "gota", 30],
    ["máquina/dois", 3119158400, "hexa", 16],
    ["4f1c2a9e-8b7d-4c3e-9a21-0d5f6e7b8c90", 4233398659, "gota", 14],
  ])("%j hashes to %i: %s, seed %i", (id, hash, shape, seed) => {
    expect(machineHash(id)).toBe(hash);
    expect(machineShape(id)).toEqual({ shape, seed });
  });
});

describe("relative time", () => {
  const now = new Date(2026, 11, 16, 12, 0, 0).getTime();
  const minute = 60_000;
  it.each([
    [0, null],
    [null, null],
    [undefined, null],
    [now, "agora"],
    [now - 59_999, "agora"],
    [now + 5 * minute, "agora"],
    [now - minute, "há 1 min"],
    [now - 59 * minute - 59_000, "há 59 min"],
    [now - 60 * minute, "há 1 h"],
    [now - 23 * 60 * minute - 59 * minute, "há 23 h"],
    [now - 24 * 60 * minute, "ontem"],
    [now - 48 * 60 * minute + 1, "ontem"],
    [now - 48 * 60 * minute, "14/12"],
    [new Date(2026, 0, 3, 9, 30).getTime(), "03/01"],
  ])("%s → %s", (ms, text) => {
    expect(relativeTime(ms, now)).toBe(text);
  });
});

describe("the setup page's rules", () => {
  it("installs with the installer's address piped to bash, then signs in and links", () => {
    expect(installerCommand("https://kalvo.example/cli/install.sh")).toBe(
      "curl -fsSL https://kalvo.example/cli/install.sh | bash",
    );
    expect(setupSteps.map((s) => s.command)).toEqual([
      "curl -fsSL http://127.0.0.1:8787/cli/install.sh | bash",
      "kalvo login",
      "kalvo link",
    ]);
  });

  it.each([
    [null, false, "À espera da primeira máquina…"],
    [[], false, "À espera da primeira máquina…"],
    [[{ id: "" }], true, "À espera de outra máquina…"],
    [[{ id: "a" }, { id: "a" }], true, "À espera de outra máquina…"],
  ])("hub list %j: any machine %s", (list, any, line) => {
    expect(hasDevices(list)).toBe(any);
    expect(waitingLine(hasDevices(list))).toBe(line);
  });

  const ids = (...list: string[]) => new Set(list);
  const devices = (...list: string[]) => list.map((id) => ({ id }));
  it.each([
    ["the first list is the baseline", null, devices("a", "b"), "setup", null],
    ["a new machine while on setup", ids("a"), devices("a", "b"), "setup", "b"],
    ["the first new one in list order", ids("a"), devices("c", "a", "b"), "setup", "c"],
    ["not while another page is shown", ids("a"), devices("a", "b"), "a", null],
    ["nor with no selection", ids("a"), devices("a", "b"), null, null],
    ["nothing new", ids("a", "b"), devices("b"), "setup", null],
    ["an empty id is never selected", ids("a"), devices("", "a"), "setup", null],
    ["a machine listed twice", ids(), devices("x", "x"), "setup", "x"],
  ] as const)("%s", (_, previous, list, selection, select) => {
    const next = newlyListed(previous, list, selection);
    expect(next.select).toBe(select);
    expect(next.ids).toEqual(new Set(list.map((d) => d.id)));
  });
});
