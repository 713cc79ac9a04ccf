import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { describe, it } from "node:test";
import { devicePage, shownUserCode } from "../src/login.js";
import { KALVO, tempDir } from "./harness.js";

type Reply = [number, unknown];

/** A device-code service that answers the code with `code` and each token ask with the next of `tokens`. */
async function fakeService(code: Record<string, unknown>, tokens: Reply[]) {
  const asked: unknown[] = [];
  const server = createServer(async (req: IncomingMessage, res: ServerResponse) => {
    let text = "";
    for await (const chunk of req) text += chunk;
    const [status, body]: Reply = req.url === "/oauth2/device/code" ? [200, code] : (asked.push(JSON.parse(text)), tokens.shift() ?? [500, {}]);
    res.writeHead(status, { "content-type": "application/json" }).end(JSON.stringify(body));
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${(server.address() as AddressInfo).port}`, asked, close: () => server.close() };
}

function login(env: NodeJS.ProcessEnv): Promise<{ code: number | null; stdout: string; stderr: string }> {
  const child = spawn(KALVO, ["login"], { env, stdio: ["ignore", "pipe", "pipe"] });
  let stdout = "";
  let stderr = "";
  child.stdout.on("data", (d) => (stdout += d));
  child.stderr.on("data", (d) => (stderr += d));
  return new Promise((resolve) => child.on("close", (code) => resolve({ code, stdout, stderr })));
}

const pending: Reply = [400, { error: "À espera", code: "authorization_pending" }];
const deviceCode = (extra = {}) => ({
  device_code: "dc-1",
  user_code: "8Y5R-XE74",
  verification_uri: "http://127.0.0.1:8788/device",
  verification_uri_complete: "http://127.0.0.1:8788/device?user_code=8Y5R-XE74",
  expires_in: 600,
  interval: 1,
  ...extra,
});

describe("kalvo login", () => {
  it("prints the code and the page that fills it in, waits for the approval and keeps the credential for this user only", async () => {
    const service = await fakeService(deviceCode(), [pending, pending, [200, { access_token: "klm_segredo", token_type: "Bearer" }]]);
    const home = tempDir("kalvo-home-");
    try {
      const run = await login({ PATH: process.env.PATH, HOME: home, KALVO_API_URL: `${service.url}/` });
      assert.equal(run.code, 0, run.stderr);
      assert.match(run.stdout, /^ {2}http:\/\/127\.0\.0\.1:8788\/device\?user_code=8Y5R-XE74$/m);
      assert.match(run.stdout, /^Código: 8Y5R-XE74$/m);
      assert.match(run.stdout, /kalvo link/);
      assert.doesNotMatch(run.stdout + run.stderr, /klm_segredo/);
      assert.equal(service.asked.length, 3);
      assert.deepEqual(service.asked[0], { grant_type: "urn:ietf:params:oauth:grant-type:device_code", device_code: "dc-1" });
      const file = join(home, ".kalvo", "link_credential");
      assert.equal(readFileSync(file, "utf8"), "klm_segredo\n");
      assert.equal(statSync(file).mode & 0o777, 0o600);
    } finally {
      service.close();
    }
  });

  const failures: [string, Record<string, unknown>, Reply[], RegExp][] = [
    ["an expired code", deviceCode(), [pending, [400, { code: "expired_token" }]], /o código expirou/],
    ["a refused approval", deviceCode(), [[400, { code: "access_denied" }]], /recusada/],
    ["a code with escape sequences", deviceCode({ user_code: "\u001b[2J8Y5R-XE74" }), [], /não se percebe/],
    ["a code of another length", deviceCode({ user_code: "8Y5R-XE7" }), [], /não se percebe/],
    ["a page that is not a web address", deviceCode({ verification_uri_complete: "javascript:alert(1)", verification_uri: "file:///etc/passwd" }), [], /não se percebe/],
    ["a code past its lifetime", deviceCode({ expires_in: 1 }), [pending, pending, pending], /o código expirou/],
  ];
  for (const [name, code, tokens, message] of failures) {
    it(`fails with ${name} and keeps the credential it had`, async () => {
      const service = await fakeService(code, tokens);
      const home = tempDir("kalvo-home-");
      mkdirSync(join(home, ".kalvo"));
      writeFileSync(join(home, ".kalvo", "link_credential"), "antiga\n");
      try {
        const run = await login({ PATH: process.env.PATH, HOME: home, KALVO_API_URL: service.url });
        assert.equal(run.code, 1);
        assert.match(run.stderr, message);
        assert.equal(run.stdout.includes("\u001b"), false);
        assert.equal(readFileSync(join(home, ".kalvo", "link_credential"), "utf8"), "antiga\n");
      } finally {
        service.close();
      }
    });
  }

  it("says so when the service cannot be reached", async () => {
    const home = tempDir("kalvo-home-");
    const run = await login({ PATH: process.env.PATH, HOME: home, KALVO_API_URL: "http://127.0.0.1:9" });
    assert.equal(run.code, 1);
    assert.match(run.stderr, /sem ligação ao Kalvo/);
    assert.equal(existsSync(join(home, ".kalvo", "link_credential")), false);
  });

  it("reads the service's code and page the way the terminal shows them", () => {
    const codes: [unknown, string | null][] = [
      ["8Y5R-XE74", "8Y5R-XE74"],
      [" 8y5rxe74 ", "8Y5R-XE74"],
      ["8Y5R-XE7", null],
      ["8Y5R--XE74", null],
      ["ÇY5R-XE74", null],
      [12345678, null],
    ];
    for (const [value, shown] of codes) assert.equal(shownUserCode(value), shown, String(value));
    const pages: [unknown, unknown, string | null][] = [
      ["https://k.example/device?user_code=A", "https://k.example/device", "https://k.example/device?user_code=A"],
      [undefined, "https://k.example/device", "https://k.example/device?user_code=8Y5R-XE74"],
      ["javascript:alert(1)", "ftp://k.example/device", null],
      ["http://k.example/d\u001b[2J", null, "http://k.example/d%1B[2J"],
    ];
    for (const [complete, base, page] of pages) assert.equal(devicePage(complete, base, "8Y5R-XE74"), page);
  });
});
