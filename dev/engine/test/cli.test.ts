import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { EngineChild, runKalvo, tempDir } from "./harness.js";

const homeEnv = () => ({ PATH: process.env.PATH, HOME: tempDir("kalvo-home-") });

describe("command line", () => {
  const cases: [string[], number, RegExp, RegExp][] = [
    [["--version"], 0, /^0\.4\.2-standin\n$/, /^$/],
    [["--help"], 0, /kalvo agent --no-leader stdio/, /^$/],
    [[], 2, /^$/, /uso: kalvo/],
    [["agent"], 2, /^$/, /uso: kalvo/],
    [["agent", "--no-leader", "stdio", "extra"], 2, /^$/, /uso: kalvo/],
    [["--version", "--verbose"], 2, /^$/, /uso: kalvo/],
  ];
  for (const [args, code, stdout, stderr] of cases) {
    it(`kalvo ${args.join(" ") || "(nothing)"} exits ${code}`, () => {
      const run = runKalvo(args, homeEnv());
      assert.equal(run.code, code);
      assert.match(run.stdout, stdout);
      assert.match(run.stderr, stderr);
    });
  }

  it("survives a garbage line and exits when its input ends", async () => {
    const env = { ...homeEnv(), KALVO_ENGINE_HOME: tempDir("kalvo-sessions-") };
    const engine = await EngineChild.started(env);
    engine.writeLine("isto não é JSON");
    const refusal = await engine.waitFor((m) => m.id === null);
    assert.equal(refusal.error?.code, -32700);
    assert.deepEqual(await engine.call("session/list", {}), { sessions: [] });
    assert.equal(await engine.close(), 0);
  });
});

describe("device identity", () => {
  const idFile = (home: string) => join(home, ".kalvo", "agent_id");

  it("is written on first run in a form the app accepts, then kept", () => {
    const env = homeEnv();
    runKalvo(["--version"], env);
    const first = readFileSync(idFile(env.HOME), "utf8");
    assert.match(first.trim(), /^[A-Za-z0-9-]{8,80}$/);
    runKalvo(["--version"], env);
    assert.equal(readFileSync(idFile(env.HOME), "utf8"), first);
  });

  it("never replaces an identity that exists, valid or not", () => {
    for (const existing of ["maquina-antiga.01\n", "x"]) {
      const env = homeEnv();
      mkdirSync(join(env.HOME, ".kalvo"));
      writeFileSync(idFile(env.HOME), existing);
      runKalvo(["--version"], env);
      assert.equal(readFileSync(idFile(env.HOME), "utf8"), existing);
    }
  });
});
