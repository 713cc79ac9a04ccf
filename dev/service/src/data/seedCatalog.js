/** The models, plan and spending of the demo account. */

export function seedModels() {
  return [
    { id: 'kalvo/zel-rapido', name: 'zel-rapido', display_name: 'Zel Rápido', company: 'Kalvo', context: 128000, reasoning: false, type: 'chat' },
    { id: 'kalvo/zel-pensador', name: 'zel-pensador', display_name: 'Zel Pensador', company: 'Kalvo', context: 200000, reasoning: true, type: 'chat' },
    { id: 'aurora/a2-mini', name: 'a2-mini', company: 'Aurora', context: 64000, reasoning: false, type: 'chat' },
    { id: 'kalvo/embed-pt', name: 'embed-pt', company: 'Kalvo', context: 8192, reasoning: false, type: 'embedding' },
  ];
}

export function seedUsage() {
  return {
    budget: { spentDayMicros: 1284000, spentMonthMicros: 28400000, inFlight: 0 },
    plan: { id: 'equipa', name: 'Equipa', limits: { dailyMicros: 2000000, monthlyMicros: 40000000 } },
  };
}
