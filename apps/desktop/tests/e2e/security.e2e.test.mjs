// A foreign page never reaches the shell: not as a frame inside an app page, not as a
// top-level page of an app window.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import http from "node:http";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { waitFor } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

// What a hostile page tries: the channel as the app would use it, and with a made-up token.
const PROBE = `
(async () => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kalvo;
  const out = { channel: Boolean(channel), host: typeof window.__KALVO__ };
  const attempt = async (message) => {
    try { return await channel.postMessage(message); } catch (error) { return 'error: ' + error; }
  };
  if (channel) {
    out.plain = await attempt({ cmd: 'desktop_info', args: {} });
    out.forged = await attempt({ cmd: 'event|listen', args: { event: 'kalvo-window-visible' }, token: '0'.repeat(32) });
  }
  try { out.parentHost = typeof window.parent.__KALVO__; } catch { out.parentHost = 'blocked'; }
  REPORT(out);
})();`;

function foreignServer() {
  const reports = [];
  const requests = [];
  const page = (report) => `<!doctype html><title>foreign</title><script>const REPORT = ${report};${PROBE}</script>`;
  const server = http.createServer((req, res) => {
    requests.push(req.url);
    if (req.url === "/report") {
      let body = "";
      req.on("data", (chunk) => (body += chunk));
      req.on("end", () => {
        reports.push(JSON.parse(body));
        res.end();
      });
      return;
    }
    res.setHeader("content-type", "text/html");
    if (req.url === "/frame.html") return res.end(page("(out) => parent.postMessage({ probe: out }, '*')"));
    if (req.url === "/page.html")
      return res.end(page("(out) => fetch('/report', { method: 'POST', body: JSON.stringify(out) })"));
    res.statusCode = 404;
    res.end();
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () =>
      resolve({ server, reports, requests, origin: `http://127.0.0.1:${server.address().port}` }),
    ),
  );
}

// The desktop's default web browser, as the link opener finds it: it writes down what it opens.
function installFakeBrowser(desktop) {
  const apps = path.join(desktop.dirs.data, "applications");
  fs.mkdirSync(apps, { recursive: true });
  desktop.opened = path.join(desktop.base, "opened.txt");
  fs.writeFileSync(
    path.join(apps, "kalvo-e2e-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Browser\nMimeType=x-scheme-handler/http;\nExec=sh -c 'echo "$1" >> ${desktop.opened}' sh %u\n`,
  );
  fs.writeFileSync(
    path.join(desktop.dirs.config, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=kalvo-e2e-browser.desktop\n",
  );
}

const openedUrls = (desktop) =>
  fs.existsSync(desktop.opened) ? fs.readFileSync(desktop.opened, "utf8").split("\n").filter(Boolean) : [];

describe("foreign pages and the shell", () => {
  let desktop;
  let app;
  let foreign;
  const refused = JSON.stringify({ err: "origem não autorizada" });

  before(async () => {
    foreign = await foreignServer();
  });
  after(() => foreign?.server.close());
  shellSuite(
    {
      desktop: { name: "security" },
      app: (d) => {
        installFakeBrowser(d);
        return {};
      },
    },
    (shell) => ({ desktop, app } = shell),
  );

  test("a foreign frame inside an app page loads but every call it makes is refused", async () => {
    await app.in("main");
    const probe = await app.session.executeAsync(
      `const [src, done] = arguments;
       window.addEventListener('message', (event) => { if (event.data && event.data.probe) done(event.data.probe); });
       const frame = document.createElement('iframe');
       frame.src = src;
       document.body.appendChild(frame);`,
      [`${foreign.origin}/frame.html`],
    );
    assert.equal(probe.host, "undefined", "no host object in a foreign frame");
    assert.equal(probe.parentHost, "blocked");
    // The handler is reachable from any frame; the shell refuses what does not come from the app's top frame.
    assert.equal(probe.channel, true);
    assert.equal(probe.plain, refused);
    assert.equal(probe.forged, refused);
    // The app page itself still reaches the shell.
    assert.equal((await app.invoke("main", "desktop_info")).ok.version, "0.1.0");
  });

  test("an app window refuses a foreign top-level page and stays on its own", async () => {
    await app.in("main");
    await app.session.execute(`location.href = arguments[0];`, [`${foreign.origin}/page.html`]);
    await waitFor("the foreign server to be asked", () => foreign.requests.includes("/page.html"));
    await sleep(1500);
    assert.equal(await app.session.url(), "kalvo://localhost/index.html");
    assert.deepEqual(foreign.reports, [], "the foreign page never ran");
    assert.equal((await app.invoke("main", "desktop_info")).ok.version, "0.1.0");
  });

  test("a click on a foreign link leaves the page in place and opens the address in the browser", async () => {
    await app.in("main");
    const address = `${foreign.origin}/linked.html`;
    await app.session.execute(
      `const a = document.createElement('a'); a.href = arguments[0]; document.body.appendChild(a); a.click();`,
      [address],
    );
    await waitFor("the browser to open the link", () => openedUrls(desktop).includes(address));
    assert.equal(await app.session.url(), "kalvo://localhost/index.html");
    assert.deepEqual(foreign.reports, []);
  });

  test("a page cannot open a window of its own", async () => {
    await app.in("main");
    await app.session.execute(`window.open(arguments[0], '_blank');`, [`${foreign.origin}/page.html`]);
    await sleep(1000);
    assert.equal((await app.session.handles()).length, 4);
    assert.deepEqual(foreign.reports, []);
  });
});
