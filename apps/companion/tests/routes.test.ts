import { describe, expect, it } from "vitest";
import { DEVICE_NOTICE, routeFor } from "../src/app/routes";
import { shouldReloadForChunk } from "../src/ui/lazyPage";

describe("routeFor", () => {
  it.each([
    ["/", "", true, { kind: "home" }],
    ["/", "", false, { kind: "login" }],
    ["/planos", "", false, { kind: "login" }],
    ["/device", "", true, { kind: "device", initialCode: "" }],
    ["/device/", "?user_code=abcd-efgh", true, { kind: "device", initialCode: "abcd-efgh" }],
    ["/", "?user_code=WXYZ-1234", true, { kind: "device", initialCode: "WXYZ-1234" }],
    ["/qualquer", "?user_code=", true, { kind: "device", initialCode: "" }],
    ["/device", "", false, { kind: "login", notice: DEVICE_NOTICE }],
    ["/", "?user_code=X", false, { kind: "login", notice: DEVICE_NOTICE }],
    ["/repor-palavra-passe", "", false, { kind: "reset", token: "" }],
    ["/repor-palavra-passe", "?token=t1", true, { kind: "reset", token: "t1" }],
  ])("%s%s signed in %s", (path, search, signedIn, expected) => {
    expect(routeFor(path, search, signedIn)).toEqual(expected);
  });
});

describe("shouldReloadForChunk", () => {
  const now = 1_000_000;
  it.each([
    ["never reloaded, online", null, true, true],
    ["never reloaded, offline", null, false, false],
    ["reloaded 59 s ago", now - 59_000, true, false],
    ["reloaded 60 s ago", now - 60_000, true, true],
    ["reloaded long ago but offline", now - 600_000, false, false],
  ])("%s → %s", (_name, last, online, expected) => {
    expect(shouldReloadForChunk(now, last, online)).toBe(expected);
  });
});
