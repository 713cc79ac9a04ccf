/** The team's operations data: approvals, tasks, signals, handoffs and memory. */

const MIN = 60;
const HOUR = 3600;
const DAY = 86400;

function approval(id, requested_by, requested_by_name, entity_type, action, reason, payload, created_at, decided = null) {
  return {
    id,
    status: decided ? decided.status : 'pending',
    entity_type,
    entity_id: null,
    action,
    reason,
    payload: JSON.stringify(payload),
    requested_by,
    requested_by_name,
    created_at,
    decided_at: decided ? decided.at : null,
  };
}

export function seedApprovals(now) {
  return [
    approval('ap_newsletter', 'b_chefe', 'Chefe', 'email_send', 'send_email', 'Enviar a newsletter de lançamento a 1240 clientes', { to: 'clientes', subject: 'A nossa loja abriu!' }, now - 15 * MIN),
    approval(
      'ap_conta',
      'b_tomas',
      'Tomás',
      'question',
      'ask_user',
      'Preciso de saber que conta usar para os pagamentos',
      { question: 'Que conta devo usar para receber os pagamentos MB WAY?', options: ['Conta da empresa', 'Conta pessoal'], multiple: false, allow_free: true },
      now - 25 * MIN,
    ),
    approval('ap_site', 'b_ines', 'Inês', 'site_publish', 'publish_site', 'Publicar a página da campanha de Natal', { slug: 'natal', version: 3 }, now - 50 * MIN),
    approval('ap_banco', 'b_duarte', 'Duarte', 'credential_use', 'use_credential', 'Usar a credencial do banco para importar os movimentos de dezembro', { credential: 'Banco da empresa' }, now - 2 * HOUR),
    approval('ap_relatorio', 'b_rita', 'Rita', 'purchase', 'buy', 'Comprar o relatório de mercado (29 €)', { amount_cents: 2900 }, now - DAY, { status: 'approved', at: now - DAY + 600 }),
  ];
}

function task(id, ref, title, status, assigned_to, assigned_to_name, { due = null, completed = null, updated, created }) {
  return { id, ref, title, status, assigned_to, assigned_to_name, due_at: due, completed_at: completed, updated_at: updated, created_at: created };
}

/** One task in every status, with one late and one due within the hour. */
export function seedTasks(now) {
  return [
    task('t_mbway', 'KAL-12', 'Corrigir o pagamento MB WAY', 'in-progress', 'b_tomas', 'Tomás', { due: now - 90 * MIN, updated: now - 5 * MIN, created: now - 2 * DAY }),
    task('t_envios', 'KAL-14', 'Comparar preços de envio', 'in-progress', 'b_rita', 'Rita', { due: now + 45 * MIN, updated: now - 10 * MIN, created: now - 2 * DAY }),
    task('t_fotos', 'KAL-13', 'Fotografar os 40 produtos novos', 'assigned', 'b_ines', 'Inês', { due: now + 2 * DAY, updated: now - 3 * HOUR, created: now - 2 * DAY }),
    task('t_textos', 'KAL-15', 'Rever os textos das fichas de produto', 'review', 'b_chefe', 'Chefe', { due: now + DAY, updated: now - HOUR, created: now - 2 * DAY }),
    task('t_banco', 'KAL-16', 'Importar os movimentos bancários de dezembro', 'blocked', 'b_duarte', 'Duarte', { due: now + 5 * HOUR, updated: now - 2 * HOUR, created: now - DAY }),
    task('t_devolucoes', 'KAL-18', 'Atualizar a política de devoluções', 'queued', null, null, { updated: now - 6 * HOUR, created: now - 6 * HOUR }),
    task('t_newsletter', 'KAL-17', 'Preparar a newsletter de lançamento', 'completed', 'b_chefe', 'Chefe', { completed: now - 30 * MIN, updated: now - 30 * MIN, created: now - 2 * DAY }),
    task('t_novembro', 'KAL-19', 'Fechar as contas de novembro', 'completed', 'b_duarte', 'Duarte', { completed: now - 2 * DAY, updated: now - 2 * DAY, created: now - 4 * DAY }),
    task('t_avaliacoes', 'KAL-11', 'Responder às avaliações dos clientes', 'canceled', 'b_marta', 'Marta', { updated: now - 3 * DAY, created: now - 5 * DAY }),
  ];
}

const signal = (id, type, severity, status, message, created_at) => ({ id, type, severity, status, message, created_at });

/** One signal of every type; one is already resolved. */
export function seedSignals(now) {
  return [
    signal('sg_breach', 'sla-breach', 'critical', 'escalated', 'KAL-12 passou o prazo há 1 h 30 min.', now - 10 * MIN),
    signal('sg_blocked', 'blocked', 'high', 'open', 'KAL-16 está bloqueada à espera de uma aprovação.', now - HOUR),
    signal('sg_warning', 'sla-warning', 'medium', 'open', 'KAL-14 termina em menos de uma hora.', now - 5 * MIN),
    signal('sg_review', 'review-needed', 'medium', 'acknowledged', 'KAL-15 espera pela tua revisão.', now - 80 * MIN),
    signal('sg_conflict', 'conflict', 'low', 'open', 'A Rita e o Duarte têm preços de envio diferentes para a Madeira.', now - 2 * HOUR),
    signal('sg_stale', 'stale', 'low', 'open', 'A Marta está em pausa há 3 dias com 2 pedidos por ler.', now - 5 * HOUR),
    signal('sg_memory', 'memory-alert', 'low', 'resolved', 'Havia dois factos contraditórios sobre o horário da loja.', now - DAY),
  ];
}

export function seedHandoffs(now) {
  const handoff = (id, from, to, task_ref, summary, status, created_at) => ({
    id,
    from_bot_id: from[0],
    from_name: from[1],
    to_bot_id: to[0],
    to_name: to[1],
    task_ref,
    summary,
    status,
    created_at,
  });
  return [
    handoff('h_mbway', ['b_chefe', 'Chefe'], ['b_tomas', 'Tomás'], 'KAL-12', 'Prioridade alta: o MB WAY tem de estar pronto antes do lançamento.', 'accepted', now - 2 * DAY + 700),
    handoff('h_envios', ['b_rita', 'Rita'], ['b_duarte', 'Duarte'], 'KAL-14', 'Os preços de envio estão recolhidos; falta calcular o impacto na margem.', 'pending', now - 20 * MIN),
    handoff('h_faturas', ['b_marta', 'Marta'], ['b_chefe', 'Chefe'], null, 'Dois clientes pedem faturas com NIF; passo-te para decidires.', 'completed', now - 3 * DAY),
  ];
}

/** Team memory: facts, context documents, notes and the summaries of recent work. */
export function seedMemory(now) {
  return {
    facts: [
      { id: 'fa_horario', subject: 'Loja', content: 'A loja física abre das 9h às 19h, de segunda a sábado.', source_name: 'Marta', created_at: now - 10 * DAY },
      { id: 'fa_envio', subject: 'Envios', content: 'Envios para o continente são grátis a partir de 40 €.', source_name: 'Rita', created_at: now - 4 * DAY },
      { id: 'fa_iva', subject: 'Finanças', content: 'Os preços mostrados incluem IVA a 23 %.', source_name: 'Duarte', created_at: now - 6 * DAY },
      { id: 'fa_tom', subject: 'Marca', content: 'A Ana prefere um tom próximo e tratar os clientes por tu.', source_name: 'Inês', created_at: now - 8 * DAY },
      { id: 'fa_lancamento', subject: 'Lançamento', content: 'A loja online abre na próxima segunda-feira.', source_name: 'Chefe', created_at: now - 2 * DAY },
    ],
    docs: [
      { id: 'd_marca', title: 'Guia da marca', summary: 'Cores, tipos de letra e tom de voz.', updated_at: now - 12 * DAY },
      { id: 'd_devolucoes', title: 'Política de devoluções', summary: '30 dias para devolver, com o talão.', updated_at: now - 20 * DAY },
      { id: 'd_fornecedores', title: 'Lista de fornecedores', summary: 'Contactos e prazos de entrega.', updated_at: now - 5 * DAY },
    ],
    notes: [
      { id: 'n_fotos', subject: 'Fotografias', body: 'Usar fundo claro e luz natural.', created_at: now - 3 * DAY },
      { id: 'n_natal', subject: 'Campanha de Natal', body: 'Desconto de 10 % entre 1 e 24 de dezembro.', created_at: now - DAY },
    ],
    episodes: [
      { id: 'e_checkout', bot_id: 'b_tomas', summary: 'O Tomás pôs o pagamento por cartão a funcionar e isolou o erro do MB WAY.', created_at: now - 40 * MIN },
      { id: 'e_plano', bot_id: 'b_chefe', summary: 'O Chefe distribuiu as 6 tarefas do lançamento pela equipa.', created_at: now - 2 * DAY + 660 },
      { id: 'e_novembro', bot_id: 'b_duarte', summary: 'O Duarte fechou as contas de novembro.', created_at: now - 2 * DAY },
    ],
  };
}
