// The real app driven through WebKitWebDriver: one session per launch, window handles by label.
import { childrenOf, kalvoBinary, freePort, processLive, waitFor } from "./desktop.mjs";
import { Session, startDriver } from "./webdriver.mjs";

const LABELS = { "?tray=1": "tray", "?toast=1": "toast", "?quick=1": "quick", "": "main" };

export function labelOf(url) {
  const parsed = new URL(url);
  if (parsed.protocol !== "kalvo:" || parsed.host !== "localhost" || parsed.pathname !== "/index.html") return null;
  return LABELS[parsed.search] ?? null;
}

// `env` adds to the app's environment (the driver passes its own on to the app).
export async function startApp(desktop, { args = [], env = {} } = {}) {
  const port = await freePort();
  const driver = await startDriver({ port, spawn: (command, argv) => desktop.spawn(command, argv, env) });
  let session;
  try {
    session = await Session.create(driver.base, {
      "webkitgtk:browserOptions": { binary: kalvoBinary, args: ["--automation", ...args] },
    });
  } catch (error) {
    driver.child.kill("SIGKILL");
    throw new Error(`no WebDriver session: ${error.message}\n${driver.log()}`);
  }
  const app = {
    session,
    driver,
    handles: {},
    // Window handles by label, once the four pages are there.
    async windows() {
      await waitFor("the four windows", async () => {
        const handles = await session.handles();
        const found = {};
        for (const handle of handles) {
          await session.switchTo(handle);
          const label = labelOf(await session.url());
          if (label) found[label] = handle;
        }
        app.handles = found;
        return Object.keys(found).length === 4;
      });
      return app.handles;
    },
    async in(label) {
      if (!app.handles[label]) await app.windows();
      await session.switchTo(app.handles[label]);
    },
    // Calls a command through the page's host object: {ok} or {err}.
    async invoke(label, cmd, args) {
      await app.in(label);
      return session.executeAsync(
        `const [cmd, args, done] = arguments;
         window.__KALVO__.invoke(cmd, args).then((ok) => done({ ok: ok === undefined ? null : ok }), (err) => done({ err }));`,
        [cmd, args ?? {}],
      );
    },
    // Records every `event` that reaches the page of window `label`, as its page would get
    // it; recorded() reads them back in order.
    async record(label, event) {
      await app.in(label);
      await session.executeAsync(
        `const [event, done] = arguments;
         (window.__recorded ??= {})[event] = [];
         window.__KALVO__.listen(event, (e) => window.__recorded[event].push(e.payload)).then(() => done(true));`,
        [event],
      );
    },
    async recorded(label, event) {
      await app.in(label);
      return session.execute("return window.__recorded[arguments[0]]", [event]);
    },
    recordToasts: () => app.record("toast", "kalvo-toast"),
    toasts: () => app.recorded("toast", "kalvo-toast"),
    // The app's process: the driver's child running the binary.
    pid() {
      return childrenOf(driver.child.pid).find((p) => p.cmdline[0] === kalvoBinary && p.state !== "Z")?.pid ?? null;
    },
    // The driver's delete can leave the app running, and a start while it still holds the
    // single-instance lock would hand off to it and end at once, the driver then waiting minutes
    // for a session: the app is asked to quit as a desktop would, and waited for.
    async stop() {
      const pid = app.pid();
      await session.delete();
      if (pid && processLive(pid)) process.kill(pid, "SIGTERM");
      if (pid) await waitFor("the app to end", () => !processLive(pid));
      driver.child.kill("SIGKILL");
      await driver.child.exited;
    },
  };
  return app;
}
