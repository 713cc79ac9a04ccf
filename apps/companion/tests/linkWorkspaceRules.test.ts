import { describe, expect, it } from "vitest";
import type { LinkRequest, LinkSessionSummary } from "../src/link/protocol/acpRecords";
import { connectionTone } from "../src/link/workspace/connectionLabels";
import { otherRequests, otherRequestsText } from "../src/link/workspace/otherRequests";
import { pickerFolders } from "../src/link/workspace/sessionFolders";
import { sessionLine, sessionMark, sessionTitle } from "../src/link/workspace/sessionRow";
import { matchCommands } from "../src/link/workspace/slashCommands";
import { anchoredScrollTop, hiddenCount, nearEnd, wantsOlder } from "../src/ui/scrollWindow";

const at = (cwd: string) => ({ cwd });

describe("the new session's folders", () => {
  it.each([
    ["the agent's folder first, then the sessions'", "/a", [at("/b"), at("/c")], ["/a", "/b", "/c"]],
    ["no repeats", "/a", [at("/a"), at("/b"), at("/b")], ["/a", "/b"]],
    ["no empty or blank folders", "", [at(""), at("  "), at("/b")], ["/b"]],
    ["no agent folder", null, [at("/b")], ["/b"]],
    ["at most 8", "/0", Array.from({ length: 12 }, (_, i) => at(`/${i + 1}`)), ["/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7"]],
    [
      "8 distinct ones past repeats",
      "/x",
      [...Array(9).fill(at("/x")), ...["/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"].map(at)],
      ["/x", "/1", "/2", "/3", "/4", "/5", "/6", "/7"],
    ],
  ])("%s", (_, agent, sessions, folders) => {
    expect(pickerFolders(agent, sessions)).toEqual(folders);
  });
});

describe("the slash commands offered", () => {
  const commands = ["rever", "review", "Refazer", "testes", "reabrir", "rebase", "redo", "reset", "reler"].map((name) => ({
    name,
    description: `d ${name}`,
  }));
  it.each([
    ["/re", ["rever", "review", "Refazer", "reabrir", "rebase", "redo"]],
    ["/RE", ["rever", "review", "Refazer", "reabrir", "rebase", "redo"]],
    ["/rev", ["rever", "review"]],
    ["/", ["rever", "review", "Refazer", "testes", "reabrir", "rebase"]],
    ["/review code", []],
    ["/re\n", []],
    ["re", []],
    ["/zzz", []],
    ["", []],
  ])("%j offers %j", (text, names) => {
    expect(matchCommands(text, commands).map((c) => c.name)).toEqual(names);
  });
});

describe("the transcript window", () => {
  // Pressing the button adds 60 to what is shown: 130 groups show 60, 120, then all.
  it.each([
    [130, 60, 70],
    [130, 120, 10],
    [130, 180, 0],
    [60, 60, 0],
    [0, 60, 0],
  ])("%i groups with %i shown hide %i", (total, shown, hidden) => {
    expect(hiddenCount(total, shown)).toBe(hidden);
  });
  it.each([
    [239, 1, true],
    [240, 1, false],
    [0, 0, false],
  ])("scrolled to %i px with %i hidden asks for more: %s", (top, hidden, wants) => {
    expect(wantsOlder(top, hidden)).toBe(wants);
  });
  it.each([
    [1000, 420, 500, true],
    [1000, 419, 500, false],
    [300, 0, 500, true],
  ])("a log of %i px scrolled to %i in %i px follows its end: %s", (scrollHeight, scrollTop, clientHeight, near) => {
    expect(nearEnd({ scrollHeight, scrollTop, clientHeight })).toBe(near);
  });
  it("keeps the view in place by the height drawn above it", () => {
    expect(anchoredScrollTop(100, 2000, 5600)).toBe(3700);
  });
});

describe("a session's row", () => {
  const now = Date.UTC(2026, 11, 16, 12, 0, 0);
  const row = (fields: Partial<LinkSessionSummary>): LinkSessionSummary => ({
    id: "s",
    title: null,
    cwd: "/home/u/site",
    updatedAt: 0,
    activity: null,
    ...fields,
  });
  it.each([
    [{ activity: "working" as const }, "working", "site · a trabalhar"],
    [{ activity: "waiting" as const }, "waiting", "site · à tua espera"],
    [{ activity: "idle" as const, updatedAt: now - 5 * 60_000 }, "idle", "site · há 5 min"],
    [{ activity: null, updatedAt: now - 10_000 }, "idle", "site · agora"],
    [{ updatedAt: 0 }, "idle", "site"],
    [{ cwd: "", activity: "working" as const }, "working", "a trabalhar"],
  ])("%j", (fields, mark, line) => {
    const summary = row(fields);
    expect(sessionMark(summary.activity)).toBe(mark);
    expect(sessionLine(summary, now)).toBe(line);
  });
  it.each([
    [null, "Sessão sem título"],
    ["", "Sessão sem título"],
    ["Corrigir o login", "Corrigir o login"],
  ])("title %j reads %j", (title, shown) => {
    expect(sessionTitle(row({ title }))).toBe(shown);
  });
});

describe("requests of other sessions", () => {
  const request = (id: number, sessionId: string | null) => ({ id, sessionId }) as LinkRequest;
  it.each([
    ["none open: all of them", null, [1, 2, 3]],
    ["s1 open: those of s2 and of no session", "s1", [2, 3]],
  ])("%s", (_, open, ids) => {
    const requests = [request(1, "s1"), request(2, "s2"), request(3, null)];
    expect(otherRequests(requests, open).map((r) => r.id)).toEqual(ids);
  });
  it.each([
    [1, "Outra sessão está à espera da tua aprovação."],
    [2, "2 pedidos à espera de aprovação noutras sessões."],
    [11, "11 pedidos à espera de aprovação noutras sessões."],
  ])("%i waiting: %s", (count, text) => {
    expect(otherRequestsText(count)).toBe(text);
  });
});

describe("the status mark", () => {
  it.each([
    ["online", "online"],
    ["connecting", "trying"],
    ["reconnecting", "trying"],
    ["offline", "off"],
    ["closed", "off"],
  ] as const)("%s is %s", (status, tone) => {
    expect(connectionTone(status)).toBe(tone);
  });
});
