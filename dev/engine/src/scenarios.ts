import { join } from "node:path";
import type { PlanEntry, ToolCallContent } from "@agentclientprotocol/sdk";
import { agentText, text, thought, type Update } from "./updates.js";

/** Alternative notification names (under the vendor namespace) this system also reads updates from. */
export type UpdateAlias = "/session/update" | "/session_notification";

export type Step =
  | { kind: "update"; update: Update; via?: UpdateAlias }
  /** Asks the client whether the tool call may run, then goes on with one branch. */
  | { kind: "permission"; update: Extract<Update, { sessionUpdate: "tool_call" }>; allowed: Step[]; rejected: Step[] }
  /** A request of a kind this system does not handle, to exercise its refusal. */
  | { kind: "ask"; question: string }
  | { kind: "fail"; message: string; data: string }
  /** Queues a prompt as if typed at the machine's terminal, run after this turn. */
  | { kind: "terminal"; text: string }
  /** Drops the session once the turn is over. */
  | { kind: "forget" };

export type Script = { stepMs: number; steps: Step[] };

export type ScriptContext = {
  text: string;
  cwd: string;
  /** Turn number in the session, for unique tool call ids. */
  turn: number;
  /** Edits go ahead without asking (automatic mode, or "allow always" chosen before). */
  autoEdit: boolean;
};

const STEP_MS = 30;
const SLOW_STEP_MS = 300;

const update = (u: Update, via?: UpdateAlias): Step => (via ? { kind: "update", update: u, via } : { kind: "update", update: u });

function plan(...statuses: PlanEntry["status"][]): Step {
  const contents = ["Ler o README", "Correr os testes", "Responder"];
  const priorities: PlanEntry["priority"][] = ["high", "medium", "low"];
  return update({
    sessionUpdate: "plan",
    entries: statuses.map((status, i) => ({ content: contents[i], status, priority: priorities[i] })),
  });
}

const output = (value: string): ToolCallContent[] => [{ type: "content", content: text(value) }];

function overview(ctx: ScriptContext): Script {
  const readme = join(ctx.cwd, "README.md");
  const read = `t${ctx.turn}-ler`;
  const tests = `t${ctx.turn}-testes`;
  return {
    stepMs: STEP_MS,
    steps: [
      update(thought("Vou ver o projeto ")),
      update(thought("antes de responder.")),
      plan("in_progress", "pending", "pending"),
      update({
        sessionUpdate: "tool_call",
        toolCallId: read,
        title: "Ler README.md",
        kind: "read",
        status: "in_progress",
        locations: [{ path: readme }],
        rawInput: { path: readme },
      }),
      update({
        sessionUpdate: "tool_call_update",
        toolCallId: read,
        status: "completed",
        content: output("# Projeto de demonstração\n\nConteúdo simulado pelo motor de teste."),
      }),
      plan("completed", "in_progress", "pending"),
      update({
        sessionUpdate: "tool_call",
        toolCallId: tests,
        title: "Correr os testes",
        kind: "execute",
        status: "in_progress",
        rawInput: { command: "npm test" },
      }),
      update({
        sessionUpdate: "tool_call_update",
        toolCallId: tests,
        status: "completed",
        content: output("\u001b[32m✔\u001b[0m 12 testes passaram (simulado)"),
      }),
      plan("completed", "completed", "in_progress"),
      update(agentText(`Recebi: «${ctx.text}».\n\n`)),
      update(agentText("Li o README e corri os testes **(tudo simulado)**:\n\n")),
      update(agentText("- 12 testes passaram\n- nada a corrigir\n")),
      plan("completed", "completed", "completed"),
    ],
  };
}

function edit(ctx: ScriptContext): Script {
  const path = join(ctx.cwd, "src/saudacao.ts");
  const toolCallId = `t${ctx.turn}-editar`;
  const diff: ToolCallContent[] = [
    { type: "diff", path, oldText: 'export const saudacao = "Olá";\n', newText: 'export const saudacao = "Olá, mundo";\n' },
  ];
  const proposal: Extract<Update, { sessionUpdate: "tool_call" }> = {
    sessionUpdate: "tool_call",
    toolCallId,
    title: "Editar src/saudacao.ts",
    kind: "edit",
    status: "pending",
    content: diff,
    locations: [{ path }],
    rawInput: { path },
  };
  const allowed = [
    update({ sessionUpdate: "tool_call_update", toolCallId, status: "in_progress" }),
    update({ sessionUpdate: "tool_call_update", toolCallId, status: "completed", content: diff }),
    update(agentText("Alterei src/saudacao.ts (simulado: nenhum ficheiro foi escrito).")),
  ];
  const rejected = [
    update({ sessionUpdate: "tool_call_update", toolCallId, status: "failed" }),
    update(agentText("Não alterei nada: a edição foi recusada.")),
  ];
  const decision: Step[] = ctx.autoEdit
    ? [update(proposal), ...allowed]
    : [{ kind: "permission", update: proposal, allowed, rejected }];
  return { stepMs: STEP_MS, steps: [update(thought("Vou mudar a saudação em src/saudacao.ts.")), ...decision] };
}

function slow(): Script {
  const parts = Array.from({ length: 20 }, (_, i) => update(agentText(`Parte ${i + 1} de 20. `)));
  return { stepMs: SLOW_STEP_MS, steps: [update(thought("Isto vai demorar.")), ...parts] };
}

const short = (steps: Step[]): Script => ({ stepMs: STEP_MS, steps });

/**
 * What a client must show as text and never as markup: HTML that would run a script or add an
 * element, terminal escape sequences (colour, window title, bell) and bidirectional controls.
 */
export const HOSTILE_TEXT =
  '<img src=x onerror="window.__injected=1"><b id="injetado">negrito</b><script>window.__injected=1</script>' +
  " \u001b[31mvermelho\u001b[0m\u001b]0;janela\u0007 \u202eodnum\u202c \u2066isolado\u2069\u200f";

/** Characters of the parts of several megabytes (each rounded up to whole repeats). */
export const HOSTILE_SIZES = { title: 1 << 20, output: 3 << 20, diffSide: 3 << 19 };

const repeated = (size: number, separator = "") => {
  const unit = HOSTILE_TEXT + separator;
  return unit.repeat(Math.ceil(size / unit.length));
};

/** Every item of the turn carries the hostile text; the title, an output and a diff are several megabytes. */
function hostile(ctx: ScriptContext): Script {
  const run = `t${ctx.turn}-hostil`;
  const toolCallId = `t${ctx.turn}-hostil-editar`;
  const path = join(ctx.cwd, `${HOSTILE_TEXT}.ts`);
  const diff: ToolCallContent[] = [
    { type: "diff", path, oldText: repeated(HOSTILE_SIZES.diffSide, "\n"), newText: repeated(HOSTILE_SIZES.diffSide, "\n") },
  ];
  return short([
    update({ sessionUpdate: "session_info_update", title: repeated(HOSTILE_SIZES.title) }),
    update(thought(HOSTILE_TEXT)),
    update({ sessionUpdate: "plan", entries: [{ content: HOSTILE_TEXT, status: "in_progress", priority: "high" }] }),
    update({ sessionUpdate: "tool_call", toolCallId: run, title: HOSTILE_TEXT, kind: "execute", status: "in_progress", rawInput: { command: HOSTILE_TEXT } }),
    update({ sessionUpdate: "tool_call_update", toolCallId: run, status: "completed", content: output(repeated(HOSTILE_SIZES.output, "\n")) }),
    {
      kind: "permission",
      update: { sessionUpdate: "tool_call", toolCallId, title: `Editar ${HOSTILE_TEXT}`, kind: "edit", status: "pending", content: diff, locations: [{ path }] },
      allowed: [update({ sessionUpdate: "tool_call_update", toolCallId, status: "completed" })],
      rejected: [update({ sessionUpdate: "tool_call_update", toolCallId, status: "failed" })],
    },
    update(agentText(`${HOSTILE_TEXT}\n\n`)),
  ]);
}

const LONG_STEP_MS = 2;
const LONG_MAX = 2000;

/** "historia N": N transcript groups after the prompt, tool calls and answer texts in turn, for long sessions. */
function long(ctx: ScriptContext): Script {
  const count = Math.min(LONG_MAX, Number(/historia\s+(\d+)/i.exec(ctx.text)?.[1] ?? 100));
  const steps = Array.from({ length: count }, (_, i): Step => {
    const n = i + 1;
    if (i % 2 === 1) return update(agentText(`Passo ${n} feito.`));
    return update({
      sessionUpdate: "tool_call",
      toolCallId: `t${ctx.turn}-passo-${n}`,
      title: `Passo ${n}`,
      kind: "read",
      status: "completed",
      content: output(`saída do passo ${n}`),
    });
  });
  return { stepMs: LONG_STEP_MS, steps };
}

/** Scenarios by the word in the prompt that asks for them; the first match wins, else the overview. */
const SCENARIOS: [string, (ctx: ScriptContext) => Script][] = [
  ["editar", edit],
  ["lento", slow],
  ["historia", long],
  [
    "falha",
    () =>
      short([
        update(thought("Vou tentar.")),
        update(agentText("A começar… ")),
        { kind: "fail", message: "o motor falhou (simulado)", data: "cenário de teste «falha»" },
      ]),
  ],
  [
    "fila",
    () =>
      short([
        update(agentText("Deixei um pedido na fila, como se tivesse sido escrito no terminal desta máquina.")),
        { kind: "terminal", text: "mostra o estado do repositório" },
      ]),
  ],
  ["pedido", () => short([update(agentText("Preciso de uma resposta. ")), { kind: "ask", question: "Qual é o ramo?" }])],
  ["hostil", hostile],
  ["apagar", () => short([update(agentText("Esta sessão vai ser esquecida.")), { kind: "forget" }])],
  [
    "alias",
    () =>
      short([
        update(thought("Enviado pelo nome alternativo das notificações."), "/session_notification"),
        update(agentText("Também por um nome alternativo."), "/session/update"),
      ]),
  ],
];

/** The scripted turn for a prompt. */
export function scriptFor(ctx: ScriptContext): Script {
  const lower = ctx.text.toLowerCase();
  const found = SCENARIOS.find(([word]) => lower.includes(word));
  return (found ? found[1] : overview)(ctx);
}
