import { ApprovalCard } from "../ui/ApprovalCard";
import { drawOutOfSight } from "../ui/drawOutOfSight";
import { drawCode } from "../markdown/drawCode";
import { MessageList } from "./MessageList";
import type { ThreadMessage } from "./replyState";

const agent = { id: "b_amostra", name: "Zel", color: "violet", status: "active" };
const message = (id: string, role: ThreadMessage["role"], content: string, steps = "[]"): ThreadMessage => ({
  id,
  bot_id: agent.id,
  role,
  content,
  created_at: 0,
  steps,
  attachments: "[]",
});

// A thread of every kind of text a conversation shows: its faces and sizes
// are met before the first thread is opened.
const SAMPLE = [
  message("u", "user", "Um pedido."),
  message(
    "a",
    "assistant",
    "## Título\n\nUm **parágrafo** com `código`, _ênfase_ e uma [ligação](https://exemplo.pt).\n\n- um ponto\n\n| a | b |\n| --- | --- |\n| 1 € | 2 |",
    JSON.stringify([{ id: "s", name: "ler", status: "done", input: {}, output: "ok" }]),
  ),
];

let warmed = false;

export function warmConversation(): void {
  if (warmed) return;
  warmed = true;
  drawOutOfSight(
    <div className="conversation-log">
      <ol className="space-y-5">
        <MessageList messages={SAMPLE} start={0} agent={agent} />
      </ol>
      {/* a fenced block drawn as Markdown would load the highlighter */}
      <div className="zel-prose">{drawCode({ lang: "ts", value: "const a = 1;" }, null)}</div>
      <ApprovalCard
        title="Um pedido"
        description="O que é pedido."
        actions={[
          { id: "reject", label: "Recusar", kind: "secondary" },
          { id: "approve", label: "Aprovar", kind: "primary" },
        ]}
      />
    </div>,
  );
}
