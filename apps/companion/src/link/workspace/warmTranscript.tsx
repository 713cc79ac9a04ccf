import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { whenIdle } from "../../lib/idle";
import { drawCode } from "../../markdown/drawCode";
import { groupTranscript } from "../items/groupTranscript";
import { TranscriptGroupView } from "../items/TranscriptGroupView";
import type { LinkItem } from "../transcript";

// The first session opened in a page paid for what the browser does when it
// first meets the transcript's type faces and sizes (each one is looked up in
// the system's fonts, several ms apiece) and for the first runs of its views.
// A small transcript of every kind is drawn out of sight once, when the page
// is idle, laid out, and taken away.
const tool = (id: string, toolKind: string, title: string, status: "completed" | "failed" = "completed"): LinkItem => ({
  kind: "tool",
  id,
  title,
  toolKind,
  status,
  output: "",
  diffs: [],
  command: null,
});

const SAMPLE: LinkItem[] = [
  { kind: "user", id: "u", text: "Um pedido." },
  { kind: "thought", id: "th", text: "Penso." },
  tool("t1", "read", "Ler `a.ts`"),
  tool("t2", "execute", "Terminal", "failed"),
  {
    kind: "plan",
    id: "p",
    entries: [
      { content: "Feito", status: "completed" },
      { content: "A fazer", status: "in_progress" },
      { content: "Depois", status: "pending" },
    ],
  },
  {
    kind: "agent",
    id: "a",
    text: "## Título\n\nUm **parágrafo** com `código`, _ênfase_ e uma [ligação](https://exemplo.pt).\n\n- um ponto\n- dois",
  },
  { kind: "notice", id: "n", text: "Um aviso." },
];

// Each step waits for an idle moment with room for it: a step the browser
// forced in after a timeout could land in the middle of a streaming reply.
const ROOM_MS = 8;
const STEP_TIMEOUT_MS = 10_000;

function whenRoomy(step: () => void): void {
  const run = (left: () => number) => {
    if (typeof requestIdleCallback === "function" && left() < ROOM_MS) whenIdle(run, STEP_TIMEOUT_MS);
    else step();
  };
  whenIdle(run, STEP_TIMEOUT_MS);
}

let warmed = false;

export function warmTranscript(): void {
  if (warmed || typeof document === "undefined") return;
  warmed = true;
  whenRoomy(() => {
    const host = document.createElement("div");
    host.className = "link-warm-up";
    host.inert = true;
    host.setAttribute("aria-hidden", "true");
    document.body.append(host);
    const root = createRoot(host);
    flushSync(() =>
      root.render(
        <>
          {groupTranscript(SAMPLE).map((group) => (
            <TranscriptGroupView key={group.key} group={group} live={false} />
          ))}
          {/* a code block drawn as Markdown would load the highlighter */}
          <div className="zel-prose">{drawCode({ lang: "ts", value: "const a = 1;" }, null)}</div>
        </>,
      ),
    );
    // the look-ups are made by laying it out, in a moment of its own
    whenRoomy(() => {
      host.getBoundingClientRect();
      whenRoomy(() => {
        root.unmount();
        host.remove();
      });
    });
  });
}
