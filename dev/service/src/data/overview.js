import { teamHealth } from './health.js';

/** An agent of the operations snapshot; a run in progress shows instead of its seeded work. */
function overviewAgent(bot, activity, run) {
  const base = { id: bot.id, name: bot.name, color: bot.color, status: bot.status, role: bot.role, ...activity };
  if (!run) return base;
  return {
    ...base,
    activity: run.activity,
    focus: null,
    focus_at: null,
    live: { ...run.live, steps: run.live.steps.map((s) => ({ ...s })), queue: run.queue.map((m) => ({ id: m.id, content: m.content })) },
  };
}

/** The operations snapshot (`OsOverview`) of the store at `now`. */
export function buildOverview(store, activeRunOf, now) {
  const agents = store.bots.map((bot) => overviewAgent(bot, store.activity[bot.id], activeRunOf(bot.id)));
  const { facts, docs, notes, episodes } = store.memory;
  return {
    agents,
    tasks: store.tasks,
    approvals: store.approvals,
    signals: store.signals,
    handoffs: store.handoffs,
    facts,
    docs,
    notes,
    episodes,
    health: teamHealth({ tasks: store.tasks, signals: store.signals, agents }, now),
  };
}
