import { describe, expect, it } from "vitest";
import { pickTarget, type QuickAgent } from "../src/desktop/quick/pickTarget";
import { planSend } from "../src/desktop/quick/quickModel";

const agent = (id: string, name: string, extra: Partial<QuickAgent> = {}): QuickAgent => ({
  id,
  name,
  status: "active",
  role: "member",
  ...extra,
});
const chefe = agent("c", "Chefe", { role: "chief" });
const ana = agent("a", "Ana");
const anabela = agent("ab", "Anabela");
const rui = agent("r", "Rui");
const marta = agent("m", "Marta", { status: "paused" });

describe("pickTarget and the send rules", () => {
  // what Enter does: "agent id → content", "command /label" or "nothing"
  const describePlan = (plan: ReturnType<typeof planSend>) =>
    plan.kind === "send"
      ? `${plan.agent.id} → ${plan.content}`
      : plan.kind === "command"
        ? `command ${plan.command.label}`
        : "nothing";

  // [case, agents, input, chosen agent, expected, attached files, a reply running]
  it.each<[string, QuickAgent[], string, QuickAgent | null, string, number?, boolean?]>([
    ["the longer name wins", [rui, ana, anabela, chefe], "@anabela olá", null, "ab → olá"],
    ["with only Ana, Ana takes the rest", [ana, chefe], "@anabela olá", null, "a → bela olá"],
    ["case and separators after the name", [ana, chefe], "@ANA, : - olá", null, "a → olá"],
    ["an unknown @ goes to the chief unchanged", [rui, chefe], "@zé olá", null, "c → @zé olá"],
    ["an unknown @ goes to the chosen agent", [rui, chefe], "@zé olá", rui, "r → @zé olá"],
    ["a leading mention beats the chosen agent", [rui, ana, chefe], "@ana vê isto", rui, "a → vê isto"],
    ["a paused agent cannot be named", [marta, chefe], "@marta olá", null, "c → @marta olá"],
    ["a paused chosen agent falls back to the chief", [marta, rui, chefe], "olá", marta, "c → olá"],
    ["no chief: the first active agent", [marta, rui, ana], "olá", null, "r → olá"],
    ["only paused agents: nothing", [marta], "olá", null, "nothing"],
    ["blank text without files: nothing", [chefe], "   ", null, "nothing"],
    ["a mention alone: nothing", [ana], "@ana ", null, "nothing"],
    ["only a file sends (anexo)", [chefe], "", null, "c → (anexo)", 1],
    ["a mention and files send (anexo)", [ana, chefe], "@ana", null, "a → (anexo)", 2],
    ["nothing while a reply is running", [chefe], "olá", null, "nothing", 0, true],
    ["the text is trimmed", [chefe], "  olá  \n", null, "c → olá"],
    ["a slash text runs its command", [chefe], "  /def", null, "command /definições"],
    ["a slash text with accents folded", [chefe], "/DEFINICOES já", null, "command /definições"],
    ["a bare slash runs the first command", [chefe], "/", null, "command /abrir"],
    ["a slash text that matches nothing is not sent", [chefe], "/xyz olá", null, "nothing", 1],
  ])("%s", (_name, agents, input, chosen, expected, files = 0, working = false) => {
    expect(describePlan(planSend(agents, input, chosen, files, working))).toBe(expected);
  });

  it("the target shown while typing follows the same rule", () => {
    expect(pickTarget([rui, ana, chefe], "@an", rui).agent).toBe(rui);
    expect(pickTarget([rui, ana, chefe], "@ana", rui).agent).toBe(ana);
    expect(pickTarget([], "olá", null)).toEqual({ agent: null, content: "olá" });
  });
});
