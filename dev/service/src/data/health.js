const CLOSED = new Set(['completed', 'canceled']);
const OPEN_SIGNAL = new Set(['open', 'acknowledged', 'escalated']);

/** What each problem costs the team's score, in points. */
const WEIGHTS = { late_tasks: 10, blocked_tasks: 8, failed_steps: 4, critical_signals: 6 };

/** The team's health: a score from 0 to 100 and the counts behind it. */
export function teamHealth({ tasks, signals, agents }, now) {
  const values = {
    late_tasks: tasks.filter((t) => t.due_at != null && t.due_at < now && !CLOSED.has(t.status)).length,
    blocked_tasks: tasks.filter((t) => t.status === 'blocked').length,
    failed_steps: agents.reduce((n, a) => n + (a.live?.steps ?? []).filter((s) => s.isError).length, 0),
    critical_signals: signals.filter((s) => s.severity === 'critical' && OPEN_SIGNAL.has(s.status)).length,
  };
  const labels = {
    late_tasks: 'Tarefas atrasadas',
    blocked_tasks: 'Tarefas bloqueadas',
    failed_steps: 'Passos com erro',
    critical_signals: 'Sinais críticos',
  };
  const penalty = Object.entries(values).reduce((sum, [key, value]) => sum + WEIGHTS[key] * value, 0);
  return {
    score: Math.max(0, 100 - penalty),
    metrics: Object.keys(values).map((key) => ({ key, label: labels[key], value: values[key] })),
  };
}
