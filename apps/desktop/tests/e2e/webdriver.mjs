// A small W3C WebDriver client over fetch, enough to drive WebKitWebDriver.
import { setTimeout as sleep } from "node:timers/promises";

export class WebDriverError extends Error {
  constructor(status, value) {
    super(`${value?.error ?? status}: ${value?.message ?? ""}`);
    this.value = value;
  }
}

// `spawn` starts the driver process (the desktop's, so that it shares the app's environment).
export async function startDriver({ port, spawn }) {
  const child = spawn("WebKitWebDriver", [`--port=${port}`]);
  const log = () => child.output;
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i += 1) {
    try {
      const response = await fetch(`${base}/status`);
      if (response.ok) return { base, child, log };
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  child.kill();
  throw new Error(`WebKitWebDriver did not start: ${log()}`);
}

async function call(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const data = await response.json().catch(() => ({}));
  if (!response.ok) throw new WebDriverError(response.status, data.value);
  return data.value;
}

export class Session {
  static async create(base, capabilities) {
    const value = await call(base, "POST", "/session", { capabilities: { alwaysMatch: capabilities } });
    return new Session(base, value.sessionId);
  }

  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  request(method, path, body) {
    return call(this.base, method, `/session/${this.id}${path}`, body);
  }

  handles() {
    return this.request("GET", "/window/handles");
  }

  switchTo(handle) {
    return this.request("POST", "/window", { handle });
  }

  url() {
    return this.request("GET", "/url");
  }

  navigate(url) {
    return this.request("POST", "/url", { url });
  }

  // Runs an async function body; `done` is the last argument, as the protocol gives it.
  executeAsync(script, args = []) {
    return this.request("POST", "/execute/async", { script, args });
  }

  execute(script, args = []) {
    return this.request("POST", "/execute/sync", { script, args });
  }

  async delete() {
    await call(this.base, "DELETE", `/session/${this.id}`).catch(() => {});
  }
}
