import { describe, expect, it } from "vitest";
import { formatAgo, formatDue, formatElapsed, formatTokenCount } from "../src/desktop/tray/trayFormat";

const NOW = 1_700_000_000;

describe("the tray panel's formatters", () => {
  it.each([
    [0, "agora"],
    [59, "agora"],
    [-30, "agora"],
    [60, "há 1 min"],
    [89, "há 1 min"],
    [90, "há 2 min"],
    [3599, "há 60 min"],
    [3600, "há 1 h"],
    [86399, "há 24 h"],
    [86400, "há 1 d"],
    [3 * 86400, "há 3 d"],
  ])("formatAgo %i s ago → %s", (ago, text) => expect(formatAgo(NOW - ago, NOW)).toBe(text));

  it.each([
    [5, "5 s"],
    [59, "59 s"],
    [119, "1 min"],
    [3599, "59 min"],
    [3600, "1 h 00"],
    [3600 + 5 * 60 + 59, "1 h 05"],
    [26 * 3600 + 42 * 60, "26 h 42"],
  ])("formatElapsed %i s → %s", (ago, text) => expect(formatElapsed(NOW - ago, NOW)).toBe(text));

  it.each([
    [30, "em 1 min"],
    [10, "em 1 min"],
    [45 * 60, "em 45 min"],
    [5 * 3600, "em 5 h"],
    [2 * 86400, "em 2 d"],
    [0, "atrasada agora"],
    [-90, "atrasada há 2 min"],
    [-2 * 3600, "atrasada há 2 h"],
  ])("formatDue %i s from now → %s", (d, text) => expect(formatDue(NOW + d, NOW)).toBe(text));

  it.each([
    [0, "0"],
    [999.6, "1000"],
    [999, "999"],
    [1000, "1,0 mil"],
    [1234, "1,2 mil"],
    [9_940, "9,9 mil"],
    [12_345, "12 mil"],
    [999_999, "1000 mil"],
    [1_000_000, "1,0 M"],
    [1_284_000, "1,3 M"],
    [25_500_000, "25,5 M"],
  ])("formatTokenCount %d → %s", (n, text) => expect(formatTokenCount(n)).toBe(text));
});
