// One set-up and tear-down for a suite of the real shell: a fresh desktop and, as asked, the
// stand-in service and the app with its four windows loaded, its main window signed in.
// `take` gets them once they are up; whatever started is stopped after the suite, even when
// the set-up failed half-way.
import { after, before } from "node:test";

import { startApp } from "./app.mjs";
import { startDesktop } from "./desktop.mjs";
import { signInMain, startStandIn } from "./service.mjs";

// `desktop`: the options of startDesktop. `app`: false for no app, the options of startApp,
// or a function of the desktop that answers them (for files the app needs before it starts).
export function shellSuite({ desktop: desktopOptions, standIn = false, app: appOptions = {}, signIn = false }, take) {
  const shell = {};
  before(async () => {
    if (standIn) shell.service = await startStandIn();
    shell.desktop = await startDesktop(desktopOptions);
    if (appOptions) {
      const options = typeof appOptions === "function" ? appOptions(shell.desktop) : appOptions;
      shell.app = await startApp(shell.desktop, options);
      await shell.app.windows();
      if (signIn) await signInMain(shell.app);
    }
    await take?.(shell);
  });
  after(async () => {
    await shell.app?.stop();
    await shell.desktop?.stop();
    await shell.service?.close();
  });
}
