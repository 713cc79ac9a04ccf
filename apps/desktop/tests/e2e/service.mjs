// The stand-in service in this process, on the address the embedded client calls, with the
// client's calls and the control API the tests use to make things happen.
import path from "node:path";

import { startService } from "../../../../dev/service/src/service.js";
import { repoRoot, waitFor } from "./desktop.mjs";

export const API = "http://127.0.0.1:8787";
export const DEMO = { email: "ana@kalvo.test", password: "kalvo-demo" };

export async function startStandIn() {
  const service = await startService(
    {
      host: "127.0.0.1",
      apiPort: 8787,
      webPort: 0,
      webDist: path.join(repoRoot, "apps/companion/dist"),
      demoPassword: DEMO.password,
      streamDelayMs: 5,
    },
    { log: () => {} },
  );
  const call = async (method, urlPath, body, token) => {
    const headers = { "content-type": "application/json" };
    if (token) headers.authorization = `Bearer ${token}`;
    const res = await fetch(`${API}${urlPath}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    const text = await res.text();
    if (!res.ok) throw new Error(`${method} ${urlPath}: ${res.status} ${text}`);
    return text ? JSON.parse(text) : null;
  };
  const { token } = await call("POST", "/auth/login", DEMO);
  return {
    // A signed-in caller of its own, apart from the app's session.
    get: (urlPath) => call("GET", urlPath, undefined, token),
    control: (name, body = {}) => call("POST", `/__control/${name}`, body),
    // The client's calls since the last reset, as {method, path, status}.
    requests: () => call("GET", "/__control/requests"),
    // A fresh sign-in token, for the app's own session.
    token: async () => (await call("POST", "/auth/login", DEMO)).token,
    close: () => service.close(),
  };
}

// Signs the main window in through its own form, as a user does.
export async function signInMain(app) {
  await app.in("main");
  await waitFor("the sign-in form", () => app.session.execute('return !!document.querySelector("input[type=email]")'));
  await app.session.execute(
    `const [email, password] = arguments;
     const set = (el, value) => {
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, value);
       el.dispatchEvent(new Event('input', { bubbles: true }));
     };
     set(document.querySelector('input[type=email]'), email);
     set(document.querySelector('input[type=password]'), password);
     document.querySelector('button[type=submit]').click();`,
    [DEMO.email, DEMO.password],
  );
}

// Stores a sign-in in the main window: the four windows share their storage.
export async function signInApp(app, standIn) {
  const token = await standIn.token();
  await app.in("main");
  await app.session.execute('localStorage.setItem("kalvo_token", arguments[0])', [token]);
  return token;
}
