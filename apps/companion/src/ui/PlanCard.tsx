import { Icon } from "./Icon";

export interface PlanItem {
  id: string;
  title: string;
  status: "pending" | "in-progress" | "completed";
}

const statusLabel: Record<PlanItem["status"], string> = {
  pending: "por fazer",
  "in-progress": "em curso",
  completed: "feito",
};

// An agent's checklist: done items ticked, the current one marked.
export function PlanCard({ title, items }: { title: string; items: PlanItem[] }) {
  const done = items.filter((i) => i.status === "completed").length;
  return (
    <section className="zel-card plan-card p-4" aria-label={title}>
      <header className="mb-2 flex items-center justify-between">
        <h3 className="zel-h2">{title}</h3>
        <span className="zel-caption">
          {done}/{items.length}
        </span>
      </header>
      <ul className="space-y-1.5">
        {items.map((item) => (
          <li key={item.id} className="flex items-start gap-2.5 text-[13px]" data-status={item.status}>
            <span className={`plan-mark plan-mark-${item.status}`} aria-hidden="true">
              {item.status === "completed" && <Icon name="check" className="size-3" />}
            </span>
            <span className={item.status === "completed" ? "text-muted line-through decoration-white/20" : "text-soft"}>
              {item.title}
              <span className="sr-only"> ({statusLabel[item.status]})</span>
            </span>
          </li>
        ))}
      </ul>
    </section>
  );
}
