import { describe, expect, it } from "vitest";
import { parseBackground, parseJsonText } from "../src/lib/jsonText";

describe("parseBackground", () => {
  it.each([
    ["missing", undefined, null],
    ["null", null, null],
    ["bad JSON", "{running:", null],
    ["not an object", "[1]", null],
    ["nothing running or queued", '{"running":[],"queued":0}', null],
    ["running tasks", '{"running":[{"focus":"Testes"}],"queued":0}', { running: [{ focus: "Testes" }], queued: 0 }],
    ["only queued", '{"queued":2}', { running: [], queued: 2 }],
    ["odd entries are cleaned", '{"running":[{"focus":5},"x",null],"queued":"3"}', { running: [{ focus: "" }], queued: 0 }],
  ])("%s", (_name, background, expected) => {
    expect(parseBackground({ background })).toEqual(expected);
  });

  it("parseJsonText gives the fallback on empty or bad text", () => {
    expect(parseJsonText("", [])).toEqual([]);
    expect(parseJsonText("nope", { a: 1 })).toEqual({ a: 1 });
    expect(parseJsonText('[{"id":"s"}]', [])).toEqual([{ id: "s" }]);
  });
});
