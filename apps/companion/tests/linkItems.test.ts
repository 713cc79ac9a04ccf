import { describe, expect, it } from "vitest";
import type { PermissionOption } from "../src/link/protocol/acpRecords";
import { diffLines, diffStats } from "../src/link/items/diffStats";
import { groupTranscript, regroupTranscript } from "../src/link/items/groupTranscript";
import { optionActions, optionLabel } from "../src/link/items/requestOptions";
import { toolGroupSummary, toolKindLabel, toolSubject } from "../src/link/items/toolText";
import type { LinkItem, TextItem, ToolItem } from "../src/link/protocol/transcript";
import { fileChange, toolItem } from "./linkItemFixture";

const text = (kind: "user" | "agent" | "thought" | "notice", id: string): LinkItem => ({ kind, id, text: id });
const plan = { content: "Ler", status: "pending" };

describe("transcript groups", () => {
  it.each<[string, LinkItem[], string[]]>([
    ["nothing", [], []],
    ["text items stand alone", [text("user", "u1"), text("agent", "a2")], ["single:u1", "single:a2"]],
    [
      "consecutive tools form one group, keyed by the first",
      [text("user", "u1"), toolItem("t1"), toolItem("t2"), text("agent", "a3"), toolItem("t3")],
      ["single:u1", "tools:t1", "single:a3", "tools:t3"],
    ],
    [
      "a plan between tools splits them",
      [toolItem("t1"), { kind: "plan", id: "p1", entries: [plan] }, toolItem("t2"), toolItem("t3")],
      ["tools:t1", "single:p1", "tools:t2"],
    ],
    [
      // a replay leaves an earlier plan emptied in its place: it draws as nothing
      "an emptied plan neither splits the tools around it nor counts as a group",
      [
        text("user", "u1"),
        toolItem("t1"),
        { kind: "plan", id: "h2", entries: [] },
        toolItem("t2"),
        { kind: "plan", id: "h4", entries: [] },
      ],
      ["single:u1", "tools:t1"],
    ],
  ])("%s", (_, items, keys) => {
    const groups = groupTranscript(items);
    expect(groups.map((g) => `${g.kind}:${g.key}`)).toEqual(keys);
    // every item drawn lands once, in order, as the very same object
    const flat = groups.flatMap((g): LinkItem[] => (g.kind === "tools" ? g.items : [g.item]));
    const drawn = items.filter((i) => i.kind !== "plan" || i.entries.length > 0);
    expect(flat).toHaveLength(drawn.length);
    flat.forEach((item, i) => expect(item).toBe(drawn[i]));
  });
});

// A frame's new items grouped from the previous frame's grouping: the same
// groups as grouping anew, those before the change kept as they were.
describe("transcript groups made again after a change", () => {
  const u1 = text("user", "u1");
  const t1 = toolItem("t1");
  const t2 = toolItem("t2");
  const a3: TextItem = { kind: "agent", id: "a3", text: "a3" };
  const emptied: LinkItem = { kind: "plan", id: "h4", entries: [] };
  const p5: LinkItem = { kind: "plan", id: "p5", entries: [plan] };
  const u6 = text("user", "u6");
  const keys = (items: LinkItem[]) => groupTranscript(items).map((g) => (g.kind === "tools" ? g.items : g.item));
  it.each<[string, LinkItem[], LinkItem[], number]>([
    ["the same items in a new array", [u1, t1], [u1, t1], 2],
    ["a tool goes on with the run before it", [u1, t1], [u1, t1, t2], 1],
    ["a tool after an emptied plan goes on with the run", [u1, t1, emptied], [u1, t1, emptied, t2], 1],
    ["text after a run starts a group", [u1, t1], [u1, t1, a3], 1],
    ["the last text grown in its place", [u1, t1, a3], [u1, t1, { ...a3, text: "a3 mais" }], 1],
    ["a tool in the middle of the log replaced", [u1, t1, t2, a3, p5], [u1, { ...t1, status: "failed" }, t2, a3, p5], 1],
    ["the plan taken out and put at the end", [u1, p5, t1, a3], [u1, t1, a3, { ...p5, entries: [plan, plan] }], 1],
    ["items gone from the end", [u1, t1, t2, a3], [u1, t1], 1],
    ["an emptied plan after text filled again", [u1, a3, emptied, u6], [u1, a3, p5, u6], 2],
    ["from nothing", [], [u1, t1], 0],
    ["to nothing", [u1, t1], [], 0],
  ])("%s", (_, before, after, reused) => {
    const previous = regroupTranscript(null, before);
    const drawn = previous.groups.map((g) => (g.kind === "tools" ? [...g.items] : g.item));
    const next = regroupTranscript(previous, after);
    expect(next.groups.map((g) => (g.kind === "tools" ? g.items : g.item))).toEqual(keys(after));
    expect(next.groups.map((g) => g.key)).toEqual(groupTranscript(after).map((g) => g.key));
    next.groups.slice(0, reused).forEach((g, i) => expect(g).toBe(previous.groups[i]));
    // what the previous frame drew is never changed under it
    expect(previous.groups.map((g) => (g.kind === "tools" ? g.items : g.item))).toEqual(drawn);
    expect(regroupTranscript(null, after).starts).toEqual(next.starts);
  });

  it("keeps the grouping of the very same items", () => {
    const previous = regroupTranscript(null, [u1, t1, a3]);
    expect(regroupTranscript(previous, previous.items)).toBe(previous);
  });
});

describe("tool names", () => {
  it.each([
    ["read", "Ler"],
    ["edit", "Editar"],
    ["delete", "Apagar"],
    ["move", "Mover"],
    ["search", "Procurar"],
    ["execute", "Terminal"],
    ["think", "Pensar"],
    ["fetch", "Web"],
    ["other", "Ferramenta"],
    ["switch_mode", "Ferramenta"],
    ["constructor", "Ferramenta"],
    ["", "Ferramenta"],
  ])("kind %j reads %j", (kind, label) => expect(toolKindLabel(kind)).toBe(label));

  it.each<[string | null, string, string]>([
    ["npm test", "Correr `outra coisa`", "npm test"],
    [null, "Ler `src/a.ts` e `src/b.ts`", "src/a.ts"],
    [null, "Ler ficheiro", "Ler ficheiro"],
    [null, "vazio `` aqui", "vazio `` aqui"],
    ["", "Editar `x.md`", "x.md"],
  ])("command %j, title %j → %j", (command, title, subject) => expect(toolSubject({ command, title })).toBe(subject));
});

describe("file changes", () => {
  it.each([
    ["", []],
    ["\n", []],
    ["a", ["a"]],
    ["a\n", ["a"]],
    ["a\n\n", ["a", ""]],
    ["a\nb", ["a", "b"]],
    ["\nb", ["", "b"]],
  ])("%j splits into %j", (text, lines) => expect(diffLines(text)).toEqual(lines));

  it("counts the files, the new lines and the old lines", () => {
    expect(diffStats([])).toEqual({ files: 0, added: 0, removed: 0 });
    expect(diffStats([fileChange("", "a\nb\nc\n"), fileChange("x\ny", "x\nz\n"), fileChange("gone\n", "")])).toEqual({
      files: 3,
      added: 5,
      removed: 3,
    });
  });
});

describe("the summary of a tool group", () => {
  it.each<[string, ToolItem[], string]>([
    [
      "the first running item, even after finished ones",
      [
        toolItem("t1"),
        toolItem("t2", { status: "in_progress", toolKind: "execute", command: "npm test" }),
        toolItem("t3", { status: "pending", title: "Editar `b.ts`", toolKind: "edit" }),
      ],
      "Terminal: npm test",
    ],
    ["a pending item counts as running", [toolItem("t1"), toolItem("t2", { status: "pending", title: "`a.md`" })], "Ler: a.md"],
    ["one item", [toolItem("t1", { title: "Procurar `TODO`", toolKind: "search" })], "Procurar: TODO"],
    ["several finished items", [toolItem("t1"), toolItem("t2"), toolItem("t3")], "3 passos"],
    ["one change", [toolItem("t1"), toolItem("t2", { diffs: [fileChange("a", "b")] })], "2 passos · 1 alteração"],
    [
      "changes over several items",
      [toolItem("t1", { diffs: [fileChange("a", "b"), fileChange("", "c")] }), toolItem("t2", { diffs: [fileChange("a", "b")] })],
      "2 passos · 3 alterações",
    ],
    [
      "changes and failures",
      [
        toolItem("t1", { status: "failed" }),
        toolItem("t2", { diffs: [fileChange("a", "b")] }),
        toolItem("t3", { status: "failed" }),
      ],
      "3 passos · 1 alteração · 2 com erro",
    ],
    ["one failed item", [toolItem("t1", { status: "failed", toolKind: "fetch", title: "x" })], "Web: x · 1 com erro"],
  ])("%s", (_, items, line) => {
    const { lead, subject, tail } = toolGroupSummary(items);
    expect(lead + subject + tail).toBe(line);
  });
});

describe("permission options", () => {
  const option = (optionId: unknown, kind: unknown): PermissionOption => ({ optionId, kind, name: "nome do agente" });

  it.each<[PermissionOption, string]>([
    [option("allow-edits-session", "allow_always"), "Permitir edições nesta sessão"],
    [option("o1", "allow_once"), "Permitir"],
    [option("o2", "allow_always"), "Permitir sempre"],
    [option("o3", "reject_once"), "Recusar"],
    [option("o4", "reject_always"), "Recusar sempre"],
    [option("custom-x", "ask_later"), "custom-x"],
    [option("no-kind", undefined), "no-kind"],
    [option(7, "toString"), "7"],
  ])("%j is labelled %j", (o, label) => expect(optionLabel(o)).toBe(label));

  it.each<[string, PermissionOption[], string[]]>([
    [
      "reject_once, allow_once and a custom kind",
      [option("r", "reject_once"), option("a", "allow_once"), option("c", "custom")],
      ["c:c:secondary", "a:Permitir:primary", "r:Recusar:danger"],
    ],
    [
      "every known kind, reversed, with options of no kind kept in their order",
      [
        option("ra", "reject_always"),
        option("x", undefined),
        option("ro", "reject_once"),
        option("aa", "allow_always"),
        option("y", 3),
        option("ao", "allow_once"),
      ],
      [
        "x:x:secondary",
        "y:y:secondary",
        "ao:Permitir:primary",
        "aa:Permitir sempre:secondary",
        "ro:Recusar:danger",
        "ra:Recusar sempre:danger",
      ],
    ],
    [
      "an unknown kind beginning with reject is a danger; the session-wide edit option is secondary",
      [option("rl", "reject_later"), option("allow-edits-session", "allow_always")],
      ["rl:rl:danger", "allow-edits-session:Permitir edições nesta sessão:secondary"],
    ],
  ])("%s", (_, options, actions) => {
    expect(optionActions(options).map((a) => `${a.id}:${a.label}:${a.kind}`)).toEqual(actions);
  });
});
