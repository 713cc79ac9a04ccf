// Test-only page: one machine's workspace drawn from a snapshot the test sets, with no manager
// behind it, so a test can play exactly the changes a session goes through (turns, a request
// card that comes and goes, a reopen) and read where the log stands. Loaded by the browser
// tests into the empty workspace page, bundled into the real shell's main window by the
// desktop tests.
import "../src/styles/index.css";
import { useSyncExternalStore } from "react";
import { createRoot } from "react-dom/client";
import type { LinkRequest } from "../src/link/protocol/acpRecords";
import { initialManagerState, type LinkManagerState } from "../src/link/protocol/managerStore";
import { newView, type LinkItem, type LinkSessionView } from "../src/link/protocol/transcript";
import type { WorkspaceActions } from "../src/link/workspace/workspaceActions";
import { WorkspaceView } from "../src/link/workspace/WorkspaceView";

const listeners = new Set<() => void>();
let state: LinkManagerState = {
  ...initialManagerState(null),
  status: "online",
  sessionsLoaded: true,
};
const set = (patch: Partial<LinkManagerState>) => {
  state = { ...state, ...patch };
  for (const l of listeners) l();
};
const subscribe = (l: () => void) => {
  listeners.add(l);
  return () => listeners.delete(l);
};

// One turn: the prompt, a tool call, and an answer of a few paragraphs.
const turn = (n: number, session: string): LinkItem[] => [
  { kind: "user", id: `${session}-u${n}`, text: `Pedido ${n}` },
  {
    kind: "tool",
    id: `${session}-t${n}`,
    title: `Ler \`src/f${n}.ts\``,
    toolKind: "read",
    status: "completed",
    output: "",
    diffs: [],
    command: null,
  },
  {
    kind: "agent",
    id: `${session}-a${n}`,
    text: Array.from({ length: 3 }, (_, p) => `Resposta ${n}, parágrafo ${p}: ${"texto que ocupa a linha ".repeat(6)}`).join(
      "\n\n",
    ),
  },
];

const session = (id: string, turns: number): LinkSessionView => ({
  ...newView(id, "/home/u/obra", id),
  items: Array.from({ length: turns }, (_, n) => turn(n, id)).flat(),
});

const request = (id: number, sessionId: string, type: LinkRequest["type"]): LinkRequest => ({
  id,
  sessionId,
  type,
  method: type === "permission" ? "session/request_permission" : "_vendor/ask",
  toolCallId: `pedido-${id}`,
  title: `Editar \`src/pedido${id}.ts\``,
  toolKind: "edit",
  command: null,
  diffs: [{ path: `src/pedido${id}.ts`, oldText: "a\nb\nc\n", newText: "a\nB\nc\nd\n" }],
  options: [
    { optionId: "sim", name: "Permitir", kind: "allow_once" },
    { optionId: "nao", name: "Recusar", kind: "reject_once" },
  ],
});

const answered: unknown[] = [];
const actions = {
  answer: (id: unknown) => {
    answered.push(id);
    set({ requests: state.requests.filter((r) => r.id !== id) });
  },
  openSession: async () => undefined,
  newSession: async () => null,
  send: async () => undefined,
  cancel: () => undefined,
  setModel: () => undefined,
  setMode: () => undefined,
  clearError: () => set({ error: null }),
} as unknown as WorkspaceActions;

function Page() {
  const shown = useSyncExternalStore(subscribe, () => state);
  return (
    <WorkspaceView
      machineId="bancada"
      name="Bancada"
      state={shown}
      actions={actions}
      sidebarCollapsed={false}
      onOpenSidebar={() => undefined}
      onToggleSidebar={() => undefined}
    />
  );
}

const log = () => document.querySelector<HTMLElement>('[role="log"]');
const frame = () => new Promise((done) => requestAnimationFrame(done));
const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

// the session `id` opened with `turns` turns; `cached`: shown from the cache while the agent replays it
const open = (id: string, turns: number, cached = false) =>
  set({ active: session(id, turns), opening: cached, fromCache: cached, requests: [] });

// the cached transcript of the open session found, `turns` turns, while its replay goes on
const cached = (turns: number) => set({ active: session(state.active!.id, turns), opening: true, fromCache: true });

// the replay of the open session answered: its items rebuilt under new ids
function replayed() {
  const active = state.active!;
  set({
    active: { ...active, items: active.items.map((item, i) => ({ ...item, id: `h${i}` })) },
    opening: false,
    fromCache: false,
  });
}

// one more turn of the open session; `running` keeps its turn going
function addTurn(running = false) {
  const active = state.active!;
  set({ active: { ...active, items: [...active.items, ...turn(active.items.length / 3, active.id)], running } });
}

const ask = (id: number, type: LinkRequest["type"] = "permission") =>
  set({ requests: [...state.requests, request(id, state.active!.id, type)], active: { ...state.active!, running: true } });

// the request withdrawn by the agent (answered elsewhere)
const withdraw = (id: number) => set({ requests: state.requests.filter((r) => r.id !== id) });

// the last item's text changed by `grow`
function growLast(grow: (text: string) => string, running: boolean) {
  const active = state.active!;
  const items = active.items.slice();
  const last = items.at(-1);
  if (last?.kind === "agent") items[items.length - 1] = { ...last, text: grow(last.text) };
  set({ active: { ...active, items, running } });
}

// a running turn's answer streamed in `chunks` pieces a few ms apart, then the turn's end
async function stream(chunks: number) {
  const active = state.active!;
  set({
    active: {
      ...active,
      running: true,
      items: [...active.items, { kind: "agent", id: `${active.id}-s${active.items.length}`, text: "" }],
    },
  });
  for (let left = chunks; left > 0; left--) {
    growLast((t) => `${t}Uma frase do agente, a ${left}, que enche meia linha. ${left % 3 === 0 ? "\n\n" : ""}`, left > 1);
    await pause(4);
  }
}

// What a session goes through, the user never scrolling. A step may ask the test for a real
// click on a button of the request card, or for a window of another size, before it runs.
interface Step {
  what: string;
  click?: string;
  resize?: [number, number];
  run?: () => unknown;
}
const answeredThenStreamed = (i: number): Step[] => [
  { what: `card ${i}`, run: () => ask(i) },
  // the agent goes on at once after the answer, as it does
  { what: `streamed after answer ${i}`, click: "Permitir", run: () => stream(200) },
];
const scenario: Step[] = [
  { what: "opened", run: () => open("s1", 30) },
  { what: "a turn", run: () => addTurn() },
  {
    what: "turns in successive frames",
    run: async () => {
      for (let i = 0; i < 4; i++) {
        addTurn();
        await frame();
        await pause(0);
      }
    },
  },
  ...[1, 2, 3].flatMap(answeredThenStreamed),
  { what: "a card it cannot show", run: () => ask(5, "other") },
  { what: "the card dismissed", click: "Dispensar" },
  { what: "a turn after the dismissal", run: () => addTurn(true) },
  { what: "a card withdrawn", run: () => (ask(6), addTurn(true), withdraw(6)) },
  {
    what: "text growing after it was drawn",
    run: () => growLast((t) => `${t}\n\nMais um parágrafo ${"que cresce ".repeat(12)}`, true),
  },
  { what: "reopened from the cache", run: () => open("s2", 40, true) },
  { what: "its replay answered", run: replayed },
  // after a reload: nothing to show at first, then the cache's transcript, then the replay
  { what: "reopened after a reload", run: () => open("s3", 0, true) },
  { what: "its cached transcript", run: () => cached(40) },
  { what: "its replay answered after the reload", run: replayed },
  { what: "a turn after the reopen", run: () => addTurn() },
  { what: "the window made smaller", resize: [1000, 560] },
  { what: "the window made larger, and a turn", resize: [1200, 800], run: () => addTurn() },
];

// by when the log has been laid out and followed its end: its height and scroll unchanged over
// three frames and 150 ms (a busy machine draws a long transcript in several renders, which wait
// for idle moments that WebKitGTK gives on a 50 ms timer), 3 s at most
const settled = async () => {
  const shape = () => `${log()?.scrollHeight}:${log()?.scrollTop}`;
  let [last, same, since] = [shape(), 0, performance.now()];
  for (const end = since + 3000; (same < 3 || performance.now() - since < 150) && performance.now() < end;) {
    await frame();
    const now = shape();
    if (now === last) same += 1;
    else [same, since] = [0, performance.now()];
    last = now;
  }
  await pause(30);
};
// how far the log's end is below what it shows, in px
const gap = () => {
  const el = log();
  return el ? Math.round(el.scrollHeight - el.scrollTop - el.clientHeight) : null;
};

const harness = {
  answered,
  scenario: scenario.map(({ what, click, resize }) => ({ what, click, resize })),
  // runs step `i` of the scenario, and answers the log's distance from its end once settled
  async step(i: number) {
    await scenario[i]?.run?.();
    await settled();
    return gap();
  },
  // the user's own scroll by `px`, then the distance from the end once settled
  async scrollBy(px: number) {
    log()!.scrollTop += px;
    await settled();
    return gap();
  },
  // a turn and a request card while the user reads above
  async changes() {
    addTurn();
    ask(7);
    await settled();
    return gap();
  },
};
(window as unknown as { __transcript: typeof harness }).__transcript = harness;

const host = document.createElement("div");
document.body.replaceChildren(host);
createRoot(host).render(
  <div className="main-app">
    <main className="main-pane">
      <Page />
    </main>
  </div>,
);
