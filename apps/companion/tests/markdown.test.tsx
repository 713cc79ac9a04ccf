import { render } from "@testing-library/react";
import Markdown from "react-markdown";
import remarkGfm from "remark-gfm";
import { describe, expect, it } from "vitest";
import { growBlocks, splitBlocks, type BlockSplit } from "../src/markdown/blocks";
import { drawBlock, GROWING_PARSE_LIMIT, PARSE_LIMIT } from "../src/markdown/drawBlock";
import { drawCode } from "../src/markdown/drawCode";
import { wholeFence } from "../src/markdown/fencedCode";
import { highlightPlugins, highlightTree, loadHighlighter, subscribeHighlighter } from "../src/markdown/highlighter";
import { estimatedLines, textPieces } from "../src/markdown/growingText";
import { MarkdownText } from "../src/markdown/MarkdownText";
import { textCache } from "../src/markdown/textCache";

describe("MarkdownText safety", () => {
  it("shows raw HTML as text and never as elements", () => {
    const { container } = render(
      <MarkdownText
        text={
          'Olá <script>window.__x = 1</script> <img src=x onerror="alert(1)"> <b>forte</b>\n\n<div style="color:red">bloco</div>'
        }
      />,
    );
    expect(container.querySelector(".zel-prose :is(script, img, b, div, [onerror], [style])")).toBeNull();
    expect(container.textContent).toContain("<img src=x onerror=");
    expect((window as { __x?: number }).__x).toBeUndefined();
  });

  it.each([
    "[clica](javascript:alert(1))",
    "[clica](JaVaScRiPt:alert(1))",
    "[clica](vbscript:msgbox)",
    "[clica](data:text/html;base64,PHNjcmlwdD4=)",
  ])("neutralises %s", (text) => {
    const { container } = render(<MarkdownText text={text} />);
    const link = container.querySelector("a");
    expect(link?.getAttribute("href") ?? "").not.toMatch(/script|data:/i);
    expect(container.textContent).toBe("clica");
  });

  it("keeps safe links, opening them outside the page", () => {
    const { container } = render(<MarkdownText text="[site](https://exemplo.pt) e <https://ctt.pt>" />);
    const links = [...container.querySelectorAll("a")];
    expect(links.map((a) => a.getAttribute("href"))).toEqual(["https://exemplo.pt", "https://ctt.pt"]);
    expect(links.every((a) => a.target === "_blank" && a.rel === "noopener noreferrer")).toBe(true);
  });

  it("draws a 1 MB code block whole, as plain text", () => {
    const line = "const total = linhas.reduce((s, l) => s + l.preco, 0); // <b>não</b>\n";
    const code = line.repeat(Math.ceil(1_048_576 / line.length));
    const { container } = render(<MarkdownText text={"Aqui está:\n\n```js\n" + code + "```\n"} />);
    const pre = container.querySelector("pre code");
    expect(pre?.textContent?.length).toBe(code.length);
    expect(pre?.querySelector("span, b")).toBeNull();
  }, 30_000);

  it("renders GitHub-flavoured tables, task lists and strike-through", () => {
    const { container } = render(
      <MarkdownText text={"| a | b |\n|---|---|\n| 1 | 2 |\n\n- [x] feito\n- [ ] falta\n\n~~velho~~"} />,
    );
    expect(container.querySelectorAll("table td")).toHaveLength(2);
    expect(container.querySelectorAll("input[type=checkbox]")).toHaveLength(2);
    expect(container.querySelector("del")?.textContent).toBe("velho");
  });
});

describe("Markdown blocks", () => {
  it("a growing text keeps its earlier blocks as they were; only the tail changes", () => {
    const full = "# Título\n\nUm parágrafo.\n\n- a\n- b\n\n```js\nconst x = 1;\n```\n\nFim do texto.";
    let before = splitBlocks("");
    for (let end = 1; end <= full.length; end++) {
      const now = splitBlocks(full.slice(0, end));
      const stable = before.slice(0, -1);
      expect(now.slice(0, stable.length)).toEqual(stable);
      before = now;
    }
    expect(before.map((b) => b.code)).toEqual([false, false, true, false]);
  });

  it("texts whose blocks refer to each other stay whole", () => {
    expect(splitBlocks("Ver [ref].\n\n[ref]: https://exemplo.pt")).toHaveLength(1);
    expect(splitBlocks("Nota[^1].\n\n[^1]: rodapé")).toHaveLength(1);
  });

  // what a pattern for labels and footnotes finds, read in one pass
  const references = /^ {0,3}\[[^\]]+\]:|\[\^[^\]]+\]/m;
  it.each([
    ["a footnote", "Nota[^1].\n\nfim", true],
    ["an empty footnote", "Vazio [^] aqui\n\nfim", false],
    ["a label after three spaces", "a\n\n   [x]: y", true],
    ["a label inside a line", "a\n\nb [x]: y", false],
    ["a label over two lines", "[a\nb]: c\n\nd", true],
    ["a label closed twice", "[a]]: b\n\nc", false],
    ["a label after a carriage return", "a\r[x]: y\n\nz", true],
    ["links only", "[x] y\n\n[z]", false],
    ["thousands of unclosed footnotes", "[^".repeat(3000) + "\n\nfim", false],
    ["thousands of footnotes closed once", "[^".repeat(3000) + "]\n\nfim", true],
  ])("%s: whole %s", (_, text, whole) => {
    expect(references.test(text)).toBe(whole);
    expect(splitBlocks(text).length === 1).toBe(whole);
  });

  // react-markdown puts a line break between top-level elements; blocks drawn apart have none
  const html = (container: Element) => container.innerHTML.replace(/>\n</g, "><");
  const wholeParse = (text: string) => html(render(drawBlock(text, false)).container);
  const streams: [string, string][] = [
    [
      "code fence with blank lines and block starts inside",
      "Antes\n\n```js\nconst a = 1;\n\n# não é título\n\n- nem lista\n```\n\nDepois",
    ],
    [
      "lists with loose items and a continuation",
      "- um\n- dois\n\n  continua o dois\n\n- três\n\n1. primeiro\n\n2. segundo\n\nFim",
    ],
    [
      "inline marks across lines and chunk edges",
      "Uma frase com **negrito que\natravessa linhas** e `código`.\n\nOutra [ligação](https://exemplo.pt) e _fim_.",
    ],
    ["a reference defined late", "Ver [ref] agora.\n\nMais texto.\n\n  [ref]: https://exemplo.pt"],
    ["a footnote closed late", "Nota[^1 e mais\n\ntexto]\n\nfim"],
    ["quote, table and heading", "> citação\n> continua\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n## Título\n\ntexto"],
    [
      "indented code and fences left open",
      "Texto\n\n    código recuado\n\n    mais\n\n~~~\na\n\n~~~~\n\n````\nsem fecho\n\nainda",
    ],
  ];

  it.each(streams)("%s: streamed in chunks, it is drawn as the whole text's parse", (_, text) => {
    for (const size of [1, 5, 13]) {
      const { container, rerender, unmount } = render(<MarkdownText text="" live />);
      let split: BlockSplit | null = null;
      for (let end = size; end < text.length + size; end += size) {
        const part = text.slice(0, end);
        split = growBlocks(split, part);
        expect(split.blocks).toEqual(splitBlocks(part));
        rerender(<MarkdownText text={part} live />);
      }
      rerender(<MarkdownText text={text} />);
      expect(html(container.firstElementChild!)).toBe(wholeParse(text));
      unmount();
    }
  });

  it("a paragraph too long to parse again while it grows shows its text as sent, and is parsed once complete", () => {
    const text = "com **forte** ".repeat(Math.ceil(GROWING_PARSE_LIMIT / 14) + 1);
    const { container, rerender } = render(<MarkdownText text={text.slice(0, GROWING_PARSE_LIMIT - 10)} live />);
    expect(container.querySelector("strong")).not.toBeNull();
    rerender(<MarkdownText text={text} live />);
    expect(container.querySelector("strong")).toBeNull();
    expect(container.textContent).toBe(text);
    rerender(<MarkdownText text={text} />);
    expect(html(container.firstElementChild!)).toBe(wholeParse(text));
  });

  it("a paragraph too long to parse at all keeps its text drawn once complete", () => {
    const text = "com **forte** ".repeat(Math.ceil(PARSE_LIMIT / 14) + 1);
    const { container, rerender } = render(<MarkdownText text={text} live />);
    const drawn = container.querySelector("p");
    rerender(<MarkdownText text={text} />);
    // the turn's end neither parses nor lays it out again
    expect(container.querySelector("p")).toBe(drawn);
    expect(container.querySelector("strong")).toBeNull();
    expect(container.textContent).toBe(text);
    const opened = render(<MarkdownText text={text} />).container;
    expect(opened.querySelector("strong")).toBeNull();
    expect(opened.textContent).toBe(text);
  });
});

describe("a growing text drawn in pieces", () => {
  it.each([
    ["", []],
    ["abc", ["abc"]],
    ["abcd efgh ij", ["abcd ", "efgh ", "ij"]],
    ["abcdefgh ij", ["abcdefgh ", "ij"]],
    ["ab\ncd\tef", ["ab\ncd\t", "ef"]],
  ])("%j cut after 4 characters and the next white space", (text, pieces) => {
    expect(textPieces(text, 4)).toEqual(pieces);
  });

  it("keeps every piece but the last as the text grows", () => {
    const full = "uma frase longa,sem-espacos-aqui e mais umas palavras\nno fim";
    const last = textPieces(full, 5);
    for (let end = 0; end <= full.length; end++) {
      const now = textPieces(full.slice(0, end), 5);
      expect(now.join("")).toBe(full.slice(0, end));
      expect(now.slice(0, -1)).toEqual(last.slice(0, Math.max(0, now.length - 1)));
    }
  });

  // a piece not yet laid out keeps a place of about its height
  it.each([
    ["", 1],
    ["a".repeat(100), 1],
    ["a".repeat(101), 2],
    ["a\n\nb", 3],
    [`${"a".repeat(250)}\nb`, 4],
  ])("%j takes about %i lines", (text, lines) => {
    expect(estimatedLines(text)).toBe(lines);
  });
});

describe("fenced code drawn without the parser", () => {
  const byParser = (source: string, highlighted = false) =>
    render(
      <Markdown remarkPlugins={[remarkGfm]} rehypePlugins={highlighted ? highlightPlugins()! : []}>
        {source}
      </Markdown>,
    ).container.innerHTML;
  const direct = (source: string, highlighted = false) =>
    render(drawCode(wholeFence(source)!, highlighted ? highlightTree() : null)).container.innerHTML;

  it.each([
    "```ts\nconst a = 1;\n```",
    "```\nsem língua\n```",
    "~~~py title=x\nprint(1)\n~~~~",
    "~~~a`b\ncom crase na língua\n~~~",
    "````\n```\ndentro\n```\n````",
    "```js\n  recuado\n\n\tcom tab\n   ```  ",
    "```js\n<b>x</b> &amp; \\* [l](javascript:x)\n```",
    "```js\nainda a crescer\n\nsem fecho",
    "```ts",
    "```\n```",
  ])("%j comes out as the parser makes it", (source) => {
    expect(wholeFence(source)).not.toBeNull();
    expect(direct(source)).toBe(byParser(source));
  });

  it.each([
    "  ```js\nrecuado\n```",
    "```js\nx\n```\ntexto depois",
    "```a`b\nx\n```",
    "```j\\s\nx\n```",
    "```js&amp;\nx\n```",
    "```js\r\nx\r\n```",
    "texto\n```js\nx\n```",
  ])("%j is left to the parser", (source) => {
    expect(wholeFence(source)).toBeNull();
  });

  it("highlights as the parser's highlighting step does", async () => {
    await new Promise<void>((loaded) => {
      const stop = subscribeHighlighter(() => (stop(), loaded()));
      loadHighlighter();
    });
    for (const source of ["```ts\nexport const a: number = 1; // <b>\n```", "```nenhuma\nx = 1\n```"]) {
      expect(direct(source, true)).toBe(byParser(source, true));
    }
    expect(direct("```ts\nconst a = 1;\n```", true)).toContain('class="hljs-keyword"');
  });
});

describe("textCache", () => {
  it("drops the least recently used texts once the texts held pass the budget", () => {
    const cache = textCache<number>(10);
    cache.set("aaaa", 1);
    cache.set("bbbb", 2);
    expect(cache.get("aaaa")).toBe(1); // now the most recent
    cache.set("cccc", 3); // 12 characters: "bbbb" goes
    expect([cache.get("aaaa"), cache.get("bbbb"), cache.get("cccc")]).toEqual([1, undefined, 3]);
    cache.set("cccc", 4); // the same text again is counted once
    expect([cache.get("aaaa"), cache.get("cccc")]).toEqual([1, 4]);
    cache.set("x".repeat(11), 5); // larger than the whole budget: never kept, nothing dropped for it
    expect([cache.get("x".repeat(11)), cache.get("aaaa")]).toEqual([undefined, 1]);
  });
});
