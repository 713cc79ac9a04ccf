// KALVO_LOG in the real shell: an emit that reaches no page is written for the developer who
// asked for it, in the shell's error-line form.
import { describe, test } from "node:test";

import { waitFor } from "./desktop.mjs";
import { shellSuite } from "./shellSuite.mjs";

describe("KALVO_LOG", () => {
  let app;
  shellSuite({ desktop: { name: "debug-log" }, app: { env: { KALVO_LOG: "emit" } } }, (shell) => ({ app } = shell));

  test("an event nobody listens to is written with KALVO_LOG=emit", async () => {
    // Pages that are still starting hold what is sent to them; once they are done, nobody hears it.
    const emit = () => app.invoke("main", "event|emit", { event: "kalvo-nobody-listens", payload: 1 });
    await waitFor("an emit that reaches no page", async () => (await emit()).err, { interval: 500 });
    await waitFor("the line", () => app.driver.log().includes("kalvo: emit: kalvo-nobody-listens: ninguém o ouve\n"));
  });
});
