import { describe, expect, it } from "vitest";
import {
  failurePattern,
  markControls,
  markOutput,
  markdownToPlain,
  plainSummary,
  replySummary,
  shortenText,
  shownName,
} from "../src/lib/text";

describe("markdownToPlain", () => {
  it.each([
    ["plain text stays", "Olá Ana", "Olá Ana"],
    ["paragraphs join on one line", "Primeiro.\n\nSegundo.", "Primeiro. Segundo."],
    ["code block becomes (código)", "Corre isto:\n```sh\nnpm ci\nnpm test\n```\nFeito.", "Corre isto: (código) Feito."],
    ["table is dropped", "Antes\n| a | b |\n|---|---|\n| 1 | 2 |\nDepois", "Antes Depois"],
    ["rule is dropped", "Um\n\n---\n\nDois", "Um Dois"],
    ["heading ends with a colon", "## Resumo\nTudo certo.", "Resumo: Tudo certo."],
    ["heading keeps one colon", "# Próximos passos:\nNada.", "Próximos passos: Nada."],
    ["list items join with ;", "- leite\n- pão\n* ovos", "leite; pão; ovos"],
    ["numbered and task items", "1. abrir\n2) [x] fechar", "abrir; fechar"],
    ["heading then list", "### Compras\n- leite\n- pão", "Compras: leite; pão"],
    ["inline marks are removed", "**Forte**, _leve_ e `código` com [ligação](https://x.pt)", "Forte, leve e código com ligação"],
    ["snake_case survives", "o ficheiro my_file_name.ts", "o ficheiro my_file_name.ts"],
    ["quotes lose their mark", "> citado", "citado"],
    ["empty gives empty", "", ""],
  ])("%s", (_name, input, expected) => {
    expect(markdownToPlain(input)).toBe(expected);
  });
});

describe("shortenText", () => {
  const sentence = "A primeira frase acaba aqui. A segunda frase é bem mais comprida e passa o limite.";
  it.each([
    ["short text is kept", "curto", 10, "curto"],
    ["exactly at the limit is kept", "12345", 5, "12345"],
    ["cuts at a sentence end past 60 %", sentence, 40, "A primeira frase acaba aqui."],
    ["a sentence end before 60 % is not used", "Olá. " + "palavra ".repeat(10), 40, "Olá. palavra palavra palavra palavra…"],
    ["no blank past 60 % cuts hard", "a".repeat(50), 20, "a".repeat(19) + "…"],
    ["a hard cut keeps an emoji whole: before it", "a".repeat(18) + "😀".repeat(5), 20, "a".repeat(18) + "…"],
    ["…or with it", "a".repeat(17) + "😀".repeat(5), 20, "a".repeat(17) + "😀…"],
  ])("%s", (_name, input, limit, expected) => {
    const out = shortenText(input, limit);
    expect(out).toBe(expected);
    expect(out.length).toBeLessThanOrEqual(limit);
  });
});

describe("plainSummary", () => {
  it("plain text of the Markdown, 180 by default", () => {
    const long = "# Relatório\n" + "palavra ".repeat(60);
    const out = plainSummary(long);
    expect(out.startsWith("Relatório: palavra")).toBe(true);
    expect(out.length).toBeLessThanOrEqual(180);
    expect(out.endsWith("…")).toBe(true);
    expect(plainSummary("**ok**", 10)).toBe("ok");
  });
});

describe("replySummary", () => {
  it.each([
    ["reply", ["Rita", "Encontrei **três** opções."], { title: "Rita respondeu", body: "Encontrei três opções." }],
    ["follow-up", ["Rita", "Continuei.", "followup"], { title: "Rita continuou o trabalho", body: "Continuei." }],
    ["empty message", ["Rita", ""], { title: "Rita respondeu", body: "Tem uma mensagem nova." }],
    ["only code counts as text", ["Rita", "```\nx\n```"], { title: "Rita respondeu", body: "(código)" }],
    [
      "could not finish",
      ["Tomás", "Não consegui terminar a tarefa."],
      { title: "Tomás não conseguiu terminar", body: "Abre a conversa para ver o que aconteceu e pedir-lhe que continue." },
    ],
    [
      "could not go on",
      ["Tomás", "Não consegui seguir: faltam dados."],
      { title: "Tomás não conseguiu terminar", body: "Abre a conversa para ver o que aconteceu e pedir-lhe que continue." },
    ],
    [
      "looks like an error",
      ["Tomás", "Error: rate limit exceeded"],
      { title: "Tomás não conseguiu terminar", body: "Abre a conversa para ver o que aconteceu e pedir-lhe que continue." },
    ],
    [
      "a pause",
      ["Inês", "Fiz uma pausa:   preciso da tua decisão."],
      { title: "Inês fez uma pausa", body: "preciso da tua decisão." },
    ],
  ] as const)("%s", (_name, args, expected) => {
    expect(replySummary(...(args as [string, string, "reply" | "followup"]))).toEqual(expected);
  });

  it("cuts the body to 200", () => {
    const { body } = replySummary("Rita", "palavra ".repeat(80));
    expect(body.length).toBeLessThanOrEqual(200);
  });
});

describe("failurePattern", () => {
  it.each([
    ["Erro ao ler o ficheiro", true],
    ["Ocorreu um erro inesperado", true],
    ["Request timed out", true],
    ["Internal Server Error", true],
    ["Terminei o relatório", false],
    ["Não há erros no código", false],
    ["Corrigi o timeout do checkout", false],
    ["Falha ao publicar o site", true],
  ])("%s → %s", (text, expected) => {
    expect(failurePattern.test(text)).toBe(expected);
  });
});

describe("markOutput", () => {
  it.each([
    ["sa\u00edda\u202einvertida", "sa\u00edda[U+202E]invertida"],
    // a line's end sent as CR LF stays one; a lone CR (a progress line drawn over) is marked
    ["ok 1\r\nok 2\n", "ok 1\nok 2\n"],
    ["10%\r50%\u0007", "10%[CR]50%[BEL]"],
  ])("%j shows as %j", (raw, shown) => expect(markOutput(raw)).toBe(shown));
});

describe("markControls", () => {
  it.each([
    ["\u202eGNP.exe", "[U+202E]GNP.exe"],
    ["a\u2066b\u2069\u200f\u200e\u061c", "a[U+2066]b[U+2069][U+200F][U+200E][U+061C]"],
    ["\u001b[31mvermelho\u0007\u0000", "[ESC][31mvermelho[BEL][NUL]"],
    ["linha\r\u007f\u009b\u001f", "linha[CR][DEL][U+009B][US]"],
    // what lays out as it reads stays: tabs and line breaks of a command, letters of any script
    ["git commit -m 'a'\n\tb", "git commit -m 'a'\n\tb"],
    ["ملف.txt", "ملف.txt"],
  ])("%j shows as %j", (raw, shown) => expect(markControls(raw)).toBe(shown));

  it("a name is marked before it is cut, so no mark is cut in half", () => {
    const name = shownName("\u202e".repeat(300));
    expect(name.endsWith("]…") || name.endsWith("…")).toBe(true);
    expect(name).not.toContain("\u202e");
    expect(name.length).toBeLessThanOrEqual(240);
  });
});
