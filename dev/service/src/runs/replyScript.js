/** The scripted reply of an agent: the same message always gives the same beats. */

const TOOLS = {
  b_chefe: 'ler_tarefas',
  b_rita: 'pesquisar_web',
  b_tomas: 'ler_logs',
  b_ines: 'procurar_publicacoes',
  b_duarte: 'consultar_contas',
  b_marta: 'ler_pedidos',
};

/** The text on one line, cut to `limit` code units with "…", never between the halves of a character. */
export function quoteOf(text, limit = 80) {
  const plain = text.replace(/\s+/g, ' ').trim();
  if (plain.length <= limit) return plain;
  const end = /[\uD800-\uDBFF]/.test(plain[limit - 2]) ? limit - 2 : limit - 1;
  return `${plain.slice(0, end).trimEnd()}…`;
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
export function replyScript(botId, message, { failWith, deltas } = {}) {
  const content = message.content === '(anexo)' ? '' : message.content;
  const attachments = JSON.parse(message.attachments || '[]');
  const tool = TOOLS[botId] ?? 'procurar_notas';
  const stepId = `${message.id}_passo`;
  const input = { consulta: quoteOf(content || 'anexos', 40) };
  const thoughts = ['A ler o pedido com atenção.', ' Vou confirmar o que a equipa já sabe antes de responder.'];
  const beats = [
    { name: 'run' },
    { name: 'user' },
    { name: 'status', data: { status: 'thinking' } },
    ...thoughts.map((text) => ({ name: 'reasoning', data: { text } })),
  ];
  if (failWith) return { beats: [...beats, { name: 'error', data: { error: failWith } }] };
  const text = deltas ? longText(deltas) : finalText(content, attachments.length);
  const pieces = deltas ? splitInto(text, deltas) : chunkText(text);
  const done = { id: stepId, name: tool, status: 'done', input, output: '3 resultados encontrados' };
  beats.push(
    { name: 'status', data: { status: 'working' } },
    ...chunkText('Deixa-me verificar.').map((t) => ({ name: 'delta', data: { text: t } })),
    { name: 'step', data: { step: { id: stepId, name: tool, status: 'running', input } } },
    { name: 'step', data: { step: done } },
    { name: 'turn', data: { note: 'a preparar a resposta' } },
    ...pieces.map((t) => ({ name: 'delta', data: { text: t } })),
    { name: 'file' },
    { name: 'done' },
  );
  return {
    beats,
    text,
    reasoning: thoughts.join(''),
    steps: [done],
    file: { name: 'resumo.md', mime: 'text/markdown', content: `# Resumo\n\n${text}\n` },
  };
}

/** A long Markdown reply (lists, a table, code) for runs asked to stream many deltas. */
export function longText(deltas) {
  const sections = [];
  for (let i = 1; sections.join('').length < deltas * 6; i++) {
    sections.push(
      `## Parte ${i}\n\nRevi o **pedido ${i}** e a _fila_ de encomendas; o \`checkout\` responde em ${100 + i} ms.\n\n` +
        `- Envios: ${i * 3} pendentes\n- Devoluções: ${i}\n\n` +
        `| loja | vendas |\n| --- | --- |\n| Lisboa | ${i * 12} |\n| Porto | ${i * 9} |\n\n` +
        `\`\`\`js\nexport function total${i}(linhas) {\n  return linhas.reduce((soma, l) => soma + l.preco * l.qtd, 0);\n}\n\`\`\`\n\n`,
    );
  }
  return sections.join('');
}

/** Cuts a text into exactly `count` pieces (fewer only when it is shorter), keeping every character. */
export function splitInto(text, count) {
  const n = Math.min(count, text.length);
  return Array.from({ length: n }, (_, i) => text.slice(Math.floor((i * text.length) / n), Math.floor(((i + 1) * text.length) / n)));
}
