/** The demo account: Ana's online shop and its team of Zels, with their conversations. */

const HOUR = 3600;
const DAY = 86400;

export const DEMO_EMAIL = 'ana@kalvo.test';

export function seedAccount() {
  return {
    user: { id: 'u_ana', email: DEMO_EMAIL, tenant_id: 't_loja', role: 'owner', name: 'Ana Sousa' },
    tenant: { id: 't_loja', name: 'Loja da Ana', model_choice: true, model: null },
  };
}

export function seedBots() {
  return [
    { id: 'b_chefe', name: 'Chefe', color: 'amber', status: 'active', role: 'chief', description: 'Coordena a equipa' },
    { id: 'b_rita', name: 'Rita', color: 'mauve', status: 'active', role: 'member', description: 'Pesquisa e mercado' },
    { id: 'b_tomas', name: 'Tomás', color: 'dust', status: 'active', role: 'member', description: 'Loja online e pagamentos' },
    { id: 'b_ines', name: 'Inês', color: 'sage', status: 'active', role: 'member', description: 'Redes sociais' },
    { id: 'b_duarte', name: 'Duarte', color: 'violet', status: 'active', role: 'member', description: 'Finanças' },
    { id: 'b_marta', name: 'Marta', color: 'rose', status: 'paused', role: 'member', description: 'Apoio ao cliente' },
  ];
}

const background = (running, queued) => JSON.stringify({ running: running.map((focus) => ({ focus })), queued });
const steps = (...list) => list.map(([name, done, isError = false]) => ({ name, done, isError }));

/** What each agent is doing right now, as the operations snapshot shows it. */
export function seedActivity(now) {
  return {
    b_chefe: {
      activity: 'working',
      focus: 'A coordenar o lançamento da loja',
      focus_at: now - 12 * 60,
      background: background(['Rever o plano de lançamento'], 0),
      live: {
        steps: steps(['ler_tarefas', true], ['atribuir_tarefa', true], ['escrever_resumo', false]),
        startedAt: now - 12 * 60,
        running: true,
        queue: [],
      },
    },
    b_rita: {
      activity: 'thinking',
      focus: null,
      focus_at: null,
      background: background([], 0),
      live: {
        steps: steps(['pesquisar_web', true], ['ler_pagina', true, true], ['ler_pagina', false]),
        startedAt: (now - 95) * 1000, // this agent reports milliseconds
        running: true,
        queue: [{ id: 'q_rita_1', content: 'E os preços da concorrência?' }],
      },
    },
    b_tomas: {
      activity: 'working',
      focus: 'Corrigir o pagamento por MB WAY no checkout',
      focus_at: now - 40 * 60,
      background: background(['Testes do checkout', 'Rever a alteração #42'], 1),
      live: { steps: steps(['ler_logs', true], ['editar_ficheiro', false]), startedAt: now - 40 * 60, running: true, queue: [] },
    },
    b_ines: {
      activity: null,
      focus: null,
      focus_at: null,
      background: background([], 2),
      live: { steps: [], startedAt: null, running: false, queue: [] },
    },
    b_duarte: idle(),
    b_marta: idle(),
  };
}

export function idle() {
  return { activity: null, focus: null, focus_at: null, background: background([], 0), live: { steps: [], startedAt: null, running: false, queue: [] } };
}

function message(bot_id, role, content, created_at, stepList = [], attachments = [], reasoning = null) {
  return {
    bot_id,
    role,
    content,
    created_at,
    steps: JSON.stringify(stepList),
    attachments: JSON.stringify(attachments),
    reasoning,
  };
}

const step = (id, name, input, output) => ({ id, name, status: 'done', input, output });

export const SEED_FILES = [
  { id: 'f_seed_resumo', name: 'resumo-do-dia.md', mime: 'text/markdown', content: '# Resumo do dia\n\n- Checkout: cartão a funcionar, MB WAY em correção.\n- Fotografias: marcadas para segunda.\n- Newsletter: pronta, à espera da tua aprovação.\n' },
];

/** The conversations, oldest first per agent. */
export function seedMessages(now) {
  const resumo = SEED_FILES[0];
  const resumoRef = { id: resumo.id, name: resumo.name, mime: resumo.mime, size: Buffer.byteLength(resumo.content) };
  const list = [
    message('b_chefe', 'user', 'Bom dia! Consegues preparar o plano de lançamento da loja online para a próxima semana?', now - 2 * DAY),
    message(
      'b_chefe',
      'assistant',
      'Bom dia, Ana! Preparei um primeiro plano:\n\n1. **Segunda** — fotografias dos produtos (Inês)\n2. **Terça** — pagamentos e envios (Tomás)\n3. **Quarta** — textos e preços finais (Rita e Duarte)\n\nQueres que distribua já as tarefas pela equipa?',
      now - 2 * DAY + 40,
      [step('st_seed_1', 'ler_calendario', { semana: 'próxima' }, '5 dias úteis livres')],
      [],
      'A semana tem cinco dias úteis. As fotografias vêm primeiro, porque os textos e os preços dependem delas.',
    ),
    message('b_chefe', 'user', 'Sim, avança. E lembra o Tomás do MB WAY.', now - 2 * DAY + 600),
    message(
      'b_chefe',
      'assistant',
      'Feito. Criei 6 tarefas e atribuí-as. O Tomás já está a tratar do MB WAY — ficou com prioridade alta.',
      now - 2 * DAY + 660,
      [
        step('st_seed_2', 'criar_tarefas', { quantidade: 6 }, 'KAL-12 a KAL-17 criadas'),
        step('st_seed_3', 'enviar_mensagem', { para: 'Tomás' }, 'entregue'),
      ],
    ),
    message('b_chefe', 'user', 'Manda-me um resumo do estado até ao fim do dia.', now - 3 * HOUR),
    message('b_chefe', 'assistant', 'Aqui está o resumo de hoje. Em anexo vai a versão completa.', now - HOUR, [], [resumoRef]),
    message('b_rita', 'user', 'Pesquisa os preços de envio dos CTT e da concorrência.', now - 5 * HOUR),
    message('b_rita', 'assistant', 'Estou a comparar cinco transportadoras. Até agora, os CTT são os mais baratos para encomendas até 2 kg.', now - 4 * HOUR),
    message('b_tomas', 'user', 'Como está o checkout?', now - 2 * HOUR),
    message('b_tomas', 'assistant', 'O cartão já funciona. O MB WAY falha na confirmação — estou a investigar o webhook.', now - 2 * HOUR + 120, [
      step('st_seed_4', 'ler_logs', { servico: 'pagamentos' }, '3 erros 502 no webhook'),
    ]),
    message('b_tomas', 'user', 'Ok, avisa quando estiver resolvido.', now - 90 * 60),
    message('b_ines', 'assistant', 'Tenho três propostas de publicação para o Instagram. Queres vê-las?', now - DAY),
    message('b_duarte', 'user', 'Qual foi a faturação de novembro?', now - 3 * DAY),
    message('b_duarte', 'assistant', 'Em novembro faturaste 12 480,50 €, mais 8 % do que em outubro. A margem média ficou nos 31 %.', now - 3 * DAY + 90),
    message('b_marta', 'assistant', 'Respondi a 14 pedidos de clientes esta semana. Fico em pausa até voltares a precisar de mim.', now - 3 * DAY),
  ];
  return list.map((m, i) => ({ id: `m_seed_${i + 1}`, ...m }));
}
