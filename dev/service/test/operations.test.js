import assert from 'node:assert/strict';
import { test } from 'node:test';
import { teamHealth } from '../src/data/health.js';
import { useService } from './helpers.js';

const svc = useService();

test('the seeded snapshot has every task status, signal type and live activity the panel shows', async () => {
  const token = await svc.login();
  const os = (await svc.call('GET', '/os/overview', { token })).json;
  const statuses = new Set(os.tasks.map((t) => t.status));
  for (const s of ['queued', 'assigned', 'in-progress', 'review', 'blocked', 'completed', 'canceled']) assert.ok(statuses.has(s), s);
  const types = new Set(os.signals.map((s) => s.type));
  for (const t of ['blocked', 'sla-warning', 'sla-breach', 'review-needed', 'conflict', 'memory-alert', 'stale']) assert.ok(types.has(t), t);
  const pending = os.approvals.filter((a) => a.status === 'pending');
  assert.equal(pending.length, 4);
  assert.ok(pending.some((a) => a.entity_type === 'question' && JSON.parse(a.payload).question));
  assert.ok(os.agents.some((a) => a.live.startedAt > 1e12), 'an agent reports milliseconds');
  assert.ok(os.agents.some((a) => a.live.steps.some((s) => s.isError)));
  assert.equal(os.agents.find((a) => a.role === 'chief').name, 'Chefe');
  for (const key of ['handoffs', 'facts', 'docs', 'notes', 'episodes']) assert.ok(os[key].length > 0, key);
  assert.deepEqual(os.health.metrics.map((m) => m.value), [1, 1, 1, 1]);
  assert.equal(os.health.score, 72);

  const usage = (await svc.call('GET', '/tenants/me/usage', { token })).json;
  assert.ok(usage.budget.spentDayMicros < usage.plan.limits.dailyMicros);
  const models = (await svc.call('GET', '/v1/models', { token })).json.data;
  assert.ok(models.some((m) => m.type === 'embedding') && models.some((m) => !m.display_name));
});

test('an agent at work shows its run in the snapshot', async () => {
  const token = await svc.login();
  const res = await fetch(`${svc.service.apiUrl}/bots/b_duarte/messages`, {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ content: 'Fecha o mês', stream: true }),
  });
  const reader = res.body.getReader();
  await reader.read();
  const during = (await svc.call('GET', '/os/overview', { token })).json.agents.find((a) => a.id === 'b_duarte');
  assert.ok(['thinking', 'working'].includes(during.activity));
  assert.equal(during.live.running, true);
  assert.equal((await svc.call('GET', '/tenants/me/usage', { token })).json.budget.inFlight, 1);
  while (!(await reader.read()).done);
  const afterRun = (await svc.call('GET', '/os/overview', { token })).json.agents.find((a) => a.id === 'b_duarte');
  assert.equal(afterRun.activity, null);
  assert.equal(afterRun.live.running, false);
});

test('decide_approval settles a pending approval once', async () => {
  const token = await svc.login();
  const op = (args, name = 'decide_approval') => svc.call('POST', '/os/op', { token, body: { op: name, args, tz: 'Europe/Lisbon' } });
  const cases = [
    [{ id: 'ap_newsletter', decision: 'approve' }, 200],
    [{ id: 'ap_newsletter', decision: 'reject' }, 409],
    [{ id: 'ap_conta', decision: 'talvez' }, 400],
    [{ id: 'ap_nenhum', decision: 'approve' }, 404],
    [{ id: 'ap_site', decision: 'reject' }, 200],
  ];
  for (const [args, status] of cases) assert.equal((await op(args)).status, status, JSON.stringify(args));
  assert.equal((await op({}, 'apagar_tudo')).status, 400);
  const { approvals } = (await svc.call('GET', '/os/approvals', { token })).json;
  assert.deepEqual(
    approvals.filter((a) => a.status !== 'pending').map((a) => [a.id, a.status]),
    [['ap_newsletter', 'approved'], ['ap_site', 'rejected'], ['ap_relatorio', 'approved']],
  );
  assert.equal((await svc.call('GET', '/bots', { token })).json.attention, 2);
});

test('team health loses points per problem and never goes below 0', () => {
  const late = { status: 'in-progress', due_at: 50 };
  const cases = [
    [{ tasks: [], signals: [], agents: [] }, 100],
    [{ tasks: [late, { ...late, status: 'completed' }], signals: [], agents: [] }, 90],
    [{ tasks: [{ status: 'blocked', due_at: null }], signals: [{ severity: 'critical', status: 'resolved' }], agents: [] }, 92],
    [{ tasks: Array(11).fill(late), signals: [], agents: [{ live: { steps: [{ isError: true }] } }] }, 0],
  ];
  for (const [input, score] of cases) assert.equal(teamHealth(input, 100).score, score);
});
