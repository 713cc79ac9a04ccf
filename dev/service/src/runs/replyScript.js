/** The scripted reply of an agent: the same message always gives the same beats. */

const TOOLS = {
  b_chefe: 'ler_tarefas',
  b_rita: 'pesquisar_web',
  b_tomas: 'ler_logs',
  b_ines: 'procurar_publicacoes',
  b_duarte: 'consultar_contas',
  b_marta: 'ler_pedidos',
};

export function quoteOf(text, limit = 80) {
  const plain = text.replace(/\s+/g, ' ').trim();
  return plain.length > limit ? `${plain.slice(0, limit - 1).trimEnd()}…` : plain;
}

/** Splits a text into pieces of a few words, keeping every character. */
export function chunkText(text, words = 3) {
  const parts = text.match(/\S+\s*|\s+/g) ?? [];
  const pieces = [];
  for (let i = 0; i < parts.length; i += words) pieces.push(parts.slice(i, i + words).join(''));
  return pieces;
}

export function finalText(content, attachmentCount) {
  const about = content ? `Sobre «${quoteOf(content)}»:` : 'Sobre o que me enviaste:';
  const files = attachmentCount > 0 ? `- Li ${attachmentCount === 1 ? 'o anexo' : `os ${attachmentCount} anexos`}.\n` : '';
  return `Combinado. ${about}\n\n${files}- Revi o que a equipa já sabe sobre o assunto.\n- Não encontrei nada que nos impeça de avançar.\n- Deixei um resumo no ficheiro em anexo.\n\nQueres que avance já?`;
}

/**
 * The beats of a reply to `message` by `botId`. Beats named "run", "user", "file" and "done"
 * carry no data: the player fills them with the records it stores. With `failWith` the run
 * stops with an error after its reasoning.
 */
export function replyScript(botId, message, { failWith } = {}) {
  const content = message.content === '(anexo)' ? '' : message.content;
  const attachments = JSON.parse(message.attachments || '[]');
  const tool = TOOLS[botId] ?? 'procurar_notas';
  const stepId = `${message.id}_passo`;
  const input = { consulta: quoteOf(content || 'anexos', 40) };
  const beats = [
    { name: 'run' },
    { name: 'user' },
    { name: 'status', data: { status: 'thinking' } },
    { name: 'reasoning', data: { text: 'A ler o pedido com atenção.' } },
    { name: 'reasoning', data: { text: ' Vou confirmar o que a equipa já sabe antes de responder.' } },
  ];
  if (failWith) return { beats: [...beats, { name: 'error', data: { error: failWith } }] };
  const text = finalText(content, attachments.length);
  const done = { id: stepId, name: tool, status: 'done', input, output: '3 resultados encontrados' };
  beats.push(
    { name: 'status', data: { status: 'working' } },
    ...chunkText('Deixa-me verificar.').map((t) => ({ name: 'delta', data: { text: t } })),
    { name: 'step', data: { step: { id: stepId, name: tool, status: 'running', input } } },
    { name: 'step', data: { step: done } },
    { name: 'turn', data: { note: 'a preparar a resposta' } },
    ...chunkText(text).map((t) => ({ name: 'delta', data: { text: t } })),
    { name: 'file' },
    { name: 'done' },
  );
  return {
    beats,
    text,
    steps: [done],
    file: { name: 'resumo.md', mime: 'text/markdown', content: `# Resumo\n\n${text}\n` },
  };
}
