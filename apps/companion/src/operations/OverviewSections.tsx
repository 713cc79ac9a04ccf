import { BotAvatar } from "../identity/BotAvatar";
import { signalTypeLabel, taskStatusLabel } from "../lib/osLabels";
import { Card, CardTitle } from "../ui/Card";
import { isLate, severityLabels, type OverviewView, type Signal, type Task, type WorkingAgent } from "./overview";

export function WorkingAgents({ working, onOpenBot }: { working: WorkingAgent[]; onOpenBot: (botId: string) => void }) {
  return (
    <Card>
      <CardTitle>A trabalhar</CardTitle>
      {working.length === 0 && <p className="zel-caption">Ninguém está a trabalhar agora.</p>}
      <ul className="-mx-2">
        {working.map(({ agent, focus, steps }) => (
          <li key={agent.id}>
            <button
              type="button"
              onClick={() => onOpenBot(agent.id)}
              className="flex w-full items-start gap-3 rounded-xl px-2 py-2.5 text-left transition-colors hover:bg-white/[0.03]"
            >
              <BotAvatar bot={agent} size={32} state={agent.activity === "thinking" ? "thinking" : "working"} />
              <div className="min-w-0 flex-1">
                <p className="text-[14px] font-medium text-fg">{agent.name}</p>
                <p className="truncate text-[12.5px] text-muted">{focus ?? "A trabalhar…"}</p>
                {steps.length > 0 && (
                  <ol className="mt-1.5 space-y-0.5">
                    {steps.map((s, i) => (
                      <li key={i} className={`text-[12px] ${s.isError ? "text-danger" : s.done ? "text-faint" : "text-soft"}`}>
                        {s.isError ? "✕" : s.done ? "✓" : "•"} {s.name}
                      </li>
                    ))}
                  </ol>
                )}
              </div>
            </button>
          </li>
        ))}
      </ul>
    </Card>
  );
}

export function OpenTasks({ tasks, nowSeconds }: { tasks: Task[]; nowSeconds: number }) {
  return (
    <Card>
      <CardTitle>Tarefas abertas</CardTitle>
      {tasks.length === 0 && <p className="zel-caption">Não há tarefas abertas.</p>}
      <ul className="divide-y divide-line">
        {tasks.map((t) => (
          <li key={t.id} className="flex items-center gap-3 py-2.5">
            {t.ref && <span className="zel-kbd shrink-0">{t.ref}</span>}
            <div className="min-w-0 flex-1">
              <p className="truncate text-[13.5px] text-fg">{t.title}</p>
              {t.assigned_to_name && <p className="zel-caption">{t.assigned_to_name}</p>}
            </div>
            {isLate(t, nowSeconds) && <span className="text-[11.5px] font-medium text-danger">Atrasada</span>}
            <span className="shrink-0 rounded-full border border-line-strong px-2 py-0.5 text-[11.5px] text-soft">
              {taskStatusLabel(t.status)}
            </span>
          </li>
        ))}
      </ul>
    </Card>
  );
}

const severityColour: Record<string, string> = { critical: "text-danger", high: "text-warn" };

export function OpenSignals({ signals }: { signals: Signal[] }) {
  return (
    <Card>
      <CardTitle>Sinais</CardTitle>
      {signals.length === 0 && <p className="zel-caption">Sem sinais abertos.</p>}
      <ul className="divide-y divide-line">
        {signals.map((s) => (
          <li key={s.id} className="py-2.5">
            <p className="text-[12px] font-medium">
              <span className={severityColour[s.severity] ?? "text-soft"}>{severityLabels[s.severity] ?? s.severity}</span>
              <span className="text-muted"> · {signalTypeLabel(s.type)}</span>
            </p>
            <p className="text-[13.5px] text-fg">{s.message}</p>
          </li>
        ))}
      </ul>
    </Card>
  );
}

export function TeamHealth({ health }: { health: OverviewView["health"] }) {
  return (
    <Card>
      <CardTitle>Saúde da equipa</CardTitle>
      {health.score !== null && (
        <p className="text-[28px] font-semibold text-fg">
          {Math.round(health.score)}
          <span className="text-[14px] font-normal text-muted"> / 100</span>
        </p>
      )}
      <dl className="mt-2 grid grid-cols-2 gap-x-6 gap-y-1.5">
        {health.metrics.map((m) => (
          <div key={m.key} className="flex justify-between gap-3 text-[13px]">
            <dt className="text-muted">{m.label}</dt>
            <dd className="text-fg">{m.value}</dd>
          </div>
        ))}
      </dl>
    </Card>
  );
}
