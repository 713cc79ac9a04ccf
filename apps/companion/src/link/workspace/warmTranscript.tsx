import { drawOutOfSight } from "../../ui/drawOutOfSight";
import { drawCode } from "../../markdown/drawCode";
import { groupTranscript } from "../items/groupTranscript";
import { TranscriptGroupView } from "../items/TranscriptGroupView";
import type { LinkItem } from "../protocol/transcript";

// The first session opened in a page paid for what the browser does when it
// first meets the transcript's type faces and sizes (each one is looked up in
// the system's fonts, several ms apiece) and for the first runs of its views.
// A small transcript of every kind is drawn out of sight once, in background
// tasks at the page's start, laid out, and taken away.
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

let warmed = false;

export function warmTranscript(): void {
  if (warmed) return;
  warmed = true;
  drawOutOfSight(
    <>
      {groupTranscript(SAMPLE).map((group) => (
        <TranscriptGroupView key={group.key} group={group} live={false} />
      ))}
      {/* a code block drawn as Markdown would load the highlighter */}
      <div className="zel-prose">{drawCode({ lang: "ts", value: "const a = 1;" }, null)}</div>
    </>,
  );
}
