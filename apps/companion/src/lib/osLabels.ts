// How the tray panel and the operations centre name a task's status and a signal's type.

const TASK_STATUS_LABELS: Record<string, string> = {
  queued: "Na fila",
  assigned: "Atribuída",
  "in-progress": "Em curso",
  review: "Em revisão",
  blocked: "Bloqueada",
  completed: "Concluída",
  canceled: "Cancelada",
};

const SIGNAL_TYPE_LABELS: Record<string, string> = {
  blocked: "Bloqueio",
  "sla-warning": "Prazo a acabar",
  "sla-breach": "Prazo ultrapassado",
  "review-needed": "Precisa de revisão",
  conflict: "Conflito",
  "memory-alert": "Alerta de memória",
  stale: "Contexto parado",
};

export const taskStatusLabel = (status: string) => TASK_STATUS_LABELS[status] ?? status;
export const signalTypeLabel = (type: string) => SIGNAL_TYPE_LABELS[type] ?? type;
