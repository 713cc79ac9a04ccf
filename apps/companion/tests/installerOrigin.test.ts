import { describe, expect, it } from "vitest";
import { installerOrigin } from "../tools/installerOrigin";

describe("the installer's address, checked at build time", () => {
  it.each([
    [undefined, "https://api.kalvo.test", "https://api.kalvo.test"],
    ["https://get.kalvo.test/qualquer", "http://127.0.0.1:8787", "https://get.kalvo.test"],
    // the stand-in on this computer
    [undefined, "http://127.0.0.1:8787", "http://127.0.0.1:8787"],
    ["http://localhost:9000", "https://api.kalvo.test", "http://localhost:9000"],
    ["http://[::1]:8787", "https://api.kalvo.test", "http://[::1]:8787"],
  ])("%s over %s gives %s", (setting, apiBase, origin) => expect(installerOrigin(setting, apiBase)).toBe(origin));

  it.each([
    [undefined, "http://api.kalvo.test"],
    ["http://get.kalvo.test", "https://api.kalvo.test"],
    ["http://127.0.0.1.nip.io", "https://api.kalvo.test"],
    ["ftp://get.kalvo.test", "https://api.kalvo.test"],
    ["get.kalvo.test", "https://api.kalvo.test"],
  ])("%s over %s is refused", (setting, apiBase) => expect(() => installerOrigin(setting, apiBase)).toThrow(/installer/));
});
