import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { groupTranscript } from "../src/link/items/groupTranscript";
import { RequestCard } from "../src/link/items/RequestCard";
import { ToolGroup } from "../src/link/items/ToolGroup";
import { TranscriptGroupView } from "../src/link/items/TranscriptGroupView";
import type { LinkItem } from "../src/link/protocol/transcript";
import { folderName } from "../src/link/folderName";
import { sessionTitle } from "../src/link/workspace/sessionRow";
import { fileChange, permissionRequest, toolItem } from "./linkItemFixture";

const drawn = (items: LinkItem[]) =>
  render(
    <>
      {groupTranscript(items).map((g) => (
        <TranscriptGroupView key={g.key} group={g} live={false} />
      ))}
    </>,
  );

describe("a group of tool calls", () => {
  it("is folded at first, shows the running indicator while a call runs and the danger mark when one failed", () => {
    const { rerender, container } = render(
      <ToolGroup items={[toolItem("t1", { status: "failed" }), toolItem("t2", { status: "in_progress", command: "ls" })]} />,
    );
    const summary = screen.getByRole("button", { name: /Ler: ls · 1 com erro/ });
    expect(summary.getAttribute("aria-expanded")).toBe("false");
    expect(container.querySelector("ul")).toBeNull();
    expect(screen.getByRole("img", { name: "A trabalhar" })).toBeTruthy();
    rerender(<ToolGroup items={[toolItem("t1", { status: "failed" }), toolItem("t2")]} />);
    expect(screen.queryByRole("img", { name: "A trabalhar" })).toBeNull();
    expect(summary.querySelector(".step-mark-error")).toBeTruthy();
    expect(summary.textContent).toBe("2 passos · 1 com erro");
  });

  it("opened, lists each call and opens one at a time with its changes and output", () => {
    render(
      <ToolGroup
        items={[
          toolItem("t1", { output: "primeira saída" }),
          toolItem("t2", { toolKind: "edit", title: "Editar `b.ts`", diffs: [fileChange("velha\n", "nova\noutra\n", "b.ts")] }),
          toolItem("t3", { toolKind: "search", title: "Procurar" }),
        ]}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: /3 passos · 1 alteração/ }));
    const rows = screen.getAllByRole("listitem");
    expect(rows.map((r) => r.textContent)).toEqual(["LerLer ficheiro", "Editarb.ts", "ProcurarProcurar"]);
    // a call with neither output nor changes cannot be opened
    expect(within(rows[2]!).queryByRole("button")).toBeNull();
    fireEvent.click(within(rows[0]!).getByRole("button"));
    expect(screen.getByText("primeira saída")).toBeTruthy();
    fireEvent.click(within(rows[1]!).getByRole("button"));
    expect(screen.queryByText("primeira saída")).toBeNull();
    const diff = screen.getByRole("figure");
    expect(diff.querySelector("figcaption")?.textContent).toBe("b.ts");
    expect(diff.querySelector(".link-diff-old")?.textContent).toBe("− velha");
    expect(diff.querySelector(".link-diff-new")?.textContent).toBe("+ nova\n+ outra");
    fireEvent.click(within(rows[1]!).getByRole("button"));
    expect(screen.queryByRole("figure")).toBeNull();
  });

  it("shows markup, terminal escapes and direction controls in titles, outputs and paths as text", () => {
    const hostile = '<img src=x onerror="window.__pwn=1"><script>window.__pwn=2</script>\u001b[31m\u202Egnp.exe\u202C';
    const { container } = render(
      <ToolGroup items={[toolItem("t1", { title: hostile, output: hostile, diffs: [fileChange(hostile, hostile, hostile)] })]} />,
    );
    fireEvent.click(screen.getByRole("button", { expanded: false }));
    fireEvent.click(container.querySelector("li button")!);
    expect(container.querySelector("img, script")).toBeNull();
    expect((window as { __pwn?: number }).__pwn).toBeUndefined();
    // what names the call and the file, and what the tool printed, show their controls as marks; what it wrote stays
    const marked = '<img src=x onerror="window.__pwn=1"><script>window.__pwn=2</script>[ESC][31m[U+202E]gnp.exe[U+202C]';
    expect(container.querySelector(".tool-steps-summary bdi")?.textContent).toBe(marked);
    expect(container.querySelector("figcaption")?.textContent).toBe(marked);
    expect(container.querySelector("pre.link-tool-output")?.textContent).toBe(marked);
    expect(container.querySelector(".link-diff-new")?.textContent).toBe("+ " + hostile);
  });
});

describe("a transcript group", () => {
  it("draws each kind of item", () => {
    const { container } = drawn([
      { kind: "user", id: "u1", text: "Corre os testes\n<b>já</b>" },
      { kind: "agent", id: "a2", text: "Vou **correr** os testes." },
      { kind: "thought", id: "th3", text: "Primeiro o package.json" },
      { kind: "notice", id: "n4", text: "Não foi possível enviar" },
      { kind: "plan", id: "p5", entries: [] },
      {
        kind: "plan",
        id: "p6",
        entries: [
          { content: "Ler o código", status: "completed" },
          { content: "Correr os testes", status: "in_progress" },
          { content: "Rever", status: "mystery" },
        ],
      },
    ]);
    const bubble = container.querySelector(".user-bubble")!;
    expect(bubble.textContent).toBe("Tu: Corre os testes\n<b>já</b>");
    expect(bubble.querySelector(".sr-only")?.textContent).toBe("Tu: ");
    expect(container.querySelector(".zel-prose strong")?.textContent).toBe("correr");
    expect(screen.getByRole("button", { name: "Raciocínio" })).toBeTruthy();
    expect(container.querySelector(".zel-note-error")?.textContent).toBe("Não foi possível enviar");
    // the empty plan draws nothing: one card only
    const plans = screen.getAllByRole("region", { name: "Plano" });
    expect(plans).toHaveLength(1);
    expect([...plans[0]!.querySelectorAll("li")].map((li) => li.dataset.status)).toEqual(["completed", "in-progress", "pending"]);
  });

  it("opens the reasoning in its box", () => {
    drawn([{ kind: "thought", id: "th1", text: "linha 1\nlinha 2" }]);
    fireEvent.click(screen.getByRole("button", { name: "Raciocínio" }));
    expect(document.querySelector(".reasoning-text")?.textContent).toBe("linha 1\nlinha 2");
  });
});

describe("direction overrides in what the user approves", () => {
  const spoof = "\u202eGNP.exe";
  const marked = "[U+202E]GNP.exe";

  it("show as marks in a request's command and diff path, a tool title, a plan entry, a folder and a session title", () => {
    const request = permissionRequest({ command: `cat ${spoof}`, diffs: [fileChange("a", "b", `/w/${spoof}`)] });
    render(<RequestCard request={request} queued={0} onAnswer={() => undefined} />);
    const card = screen.getByRole("region", { name: "O agente pede aprovação" });
    expect(card.querySelector("code")?.textContent).toBe(`cat ${marked}`);
    fireEvent.click(within(card).getByRole("button", { name: /Ver alterações/ }));
    expect(card.querySelector("figcaption")?.textContent).toBe(`/w/${marked}`);

    const { container } = drawn([
      toolItem("t1", { title: `Abrir \`${spoof}\`` }),
      { kind: "plan", id: "p1", entries: [{ content: `Apagar ${spoof}`, status: "pending" }] },
      { kind: "agent", id: "a1", text: `prosa ${spoof}` },
    ]);
    expect(container.querySelector(".tool-steps-summary bdi")?.textContent).toBe(marked);
    expect(screen.getByText(`Apagar ${marked}`)).toBeTruthy();
    // the agent's prose keeps its text as it is
    expect(screen.getByText(`prosa ${spoof}`)).toBeTruthy();

    expect(folderName(`/home/u/${spoof}`)).toBe(marked);
    expect(sessionTitle({ id: "s", title: spoof, cwd: "", updatedAt: 0, activity: null })).toBe(marked);
  });
});

describe("a request of the open session", () => {
  it("asks a permission with its subject, queue and options in order, answering with the option chosen", () => {
    const onAnswer = vi.fn();
    const request = permissionRequest({
      options: [
        { optionId: "no", kind: "reject_once", name: "Não" },
        { optionId: "yes", kind: "allow_once", name: "Sim" },
        { optionId: "later", kind: "ask_later", name: "Depois" },
      ],
    });
    const { rerender } = render(<RequestCard request={request} queued={2} onAnswer={onAnswer} />);
    const card = screen.getByRole("region", { name: "O agente pede aprovação" });
    expect(within(card).getByRole("heading").textContent).toBe("O agente pede aprovação · Terminal");
    expect(card.querySelector("code")?.textContent).toBe("npm test");
    expect(within(card).getByText("+2 em fila")).toBeTruthy();
    const actions = within(card).getAllByRole("button");
    expect(actions.map((b) => b.textContent)).toEqual(["later", "Permitir", "Recusar"]);
    actions.forEach((b) => fireEvent.click(b));
    expect(onAnswer.mock.calls).toEqual([["later"], ["yes"], ["no"]]);
    rerender(<RequestCard request={request} queued={0} onAnswer={onAnswer} />);
    expect(screen.queryByText(/em fila/)).toBeNull();
  });

  it.each([
    ["its own changes", [fileChange("a\nb\n", "a\n")], [], "1 ficheiro+1−2Ver alterações"],
    [
      "the tool item's, when it has none",
      [],
      [fileChange("", "x\ny"), fileChange("z", "", "b.ts")],
      "2 ficheiros+2−1Ver alterações",
    ],
  ])("shows %s behind a toggle", (_, own, tools, label) => {
    render(
      <RequestCard
        request={permissionRequest({ toolKind: "edit", command: null, title: "Editar `a.ts`", diffs: own })}
        queued={0}
        toolItem={toolItem("t1", { diffs: tools })}
        onAnswer={() => {}}
      />,
    );
    const toggle = screen.getByRole("button", { expanded: false });
    expect(toggle.textContent).toBe(label);
    expect(screen.queryByRole("figure")).toBeNull();
    fireEvent.click(toggle);
    expect(toggle.textContent).toMatch(/Esconder$/);
    expect(screen.getAllByRole("figure")).toHaveLength(own.length || tools.length);
  });

  it("has no toggle without file changes", () => {
    render(<RequestCard request={permissionRequest()} queued={0} toolItem={toolItem("t1")} onAnswer={() => {}} />);
    expect(screen.queryByRole("button", { expanded: false })).toBeNull();
  });

  it("offers only to dismiss a request it cannot show, answering with no option", () => {
    const onAnswer = vi.fn();
    render(<RequestCard request={permissionRequest({ type: "other", method: "fs/ask" })} queued={3} onAnswer={onAnswer} />);
    const card = screen.getByRole("region", { name: "O agente fez um pedido" });
    expect(within(card).getByRole("heading").textContent).toBe("O agente fez um pedido que esta app ainda não sabe mostrar");
    expect(within(card).getByText("Responde-lhe no terminal, ou dispensa-o aqui.")).toBeTruthy();
    fireEvent.click(within(card).getByRole("button", { name: "Dispensar" }));
    expect(onAnswer).toHaveBeenCalledWith(null);
  });
});
