// The rules of a machine's session list and the vendor's word that it changed.
import { describe, expect, it } from "vitest";
import { sessionChanges, type LinkSessionSummary } from "../src/link/protocol/acpRecords";
import { withActivities, withSummary, type SummaryFields } from "../src/link/protocol/sessionList";

const row = (id: string, updatedAt: number, patch: Partial<LinkSessionSummary> = {}): LinkSessionSummary => ({
  id,
  title: null,
  cwd: "",
  updatedAt,
  activity: null,
  ...patch,
});

describe("withSummary", () => {
  const old = [row("b", 20, { title: "Dois", cwd: "/b", activity: "working" }), row("a", 10)];
  it.each<[string, string, SummaryFields, LinkSessionSummary[]]>([
    ["a new session is added with defaults, newest first", "c", {}, [row("c", 99), ...old]],
    [
      "what is left out keeps its value",
      "b",
      { updatedAt: 5 },
      [row("a", 10), row("b", 5, { title: "Dois", cwd: "/b", activity: "working" })],
    ],
    [
      "an activity given as undefined clears it",
      "b",
      { activity: undefined },
      [row("b", 20, { title: "Dois", cwd: "/b" }), row("a", 10)],
    ],
    ["a changed session moves by its time", "a", { updatedAt: 30, title: "Um" }, [row("a", 30, { title: "Um" }), old[0]!]],
  ])("%s", (_, id, fields, expected) => {
    expect(withSummary(old, id, fields, 99)).toEqual(expected);
  });

  it("withActivities clears what the vendor does not name", () => {
    expect(withActivities(old, new Map([["a", "waiting"]])).map((s) => s.activity)).toEqual([null, "waiting"]);
  });
});

describe("sessionChanges", () => {
  it("reads upserted entries leniently and skips those without an id", () => {
    const changes = sessionChanges(
      {
        upserted: [
          { sessionId: 7, title: "", cwd: 3, activity: "NEEDS_INPUT" },
          { title: "sem id" },
          "nada",
          { sessionId: "s2", title: "Dois", cwd: "/w", lastChangeUnixMs: 5, activity: "working" },
        ],
        removed: ["s3", 4],
      },
      99,
    );
    expect(changes).toEqual({
      upserted: [
        { id: "7", title: undefined, cwd: undefined, updatedAt: 99, activity: "waiting" },
        { id: "s2", title: "Dois", cwd: "/w", updatedAt: 5, activity: "working" },
      ],
      removed: ["s3", "4"],
    });
  });

  it.each([{}, { upserted: "x", removed: null }])("a malformed word changes nothing: %j", (params) => {
    expect(sessionChanges(params, 1)).toEqual({ upserted: [], removed: [] });
  });
});
