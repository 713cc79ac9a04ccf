import { describe, expect, it } from "vitest";
import { cleanToolOutput, contentText, parseToolContent, toolCommand, toolStatus } from "../src/link/protocol/toolContent";
import {
  applyLive,
  applyLiveAll,
  newItemIndex,
  newRebuild,
  newView,
  replayUpdate,
  withPendingTool,
  type LinkItem,
  type LinkSessionView,
  type ToolHint,
  type Update,
} from "../src/link/protocol/transcript";

const text = (t: string) => ({ type: "text", text: t });
const chunk = (kind: string, t: string): Update => ({ sessionUpdate: kind, content: text(t) });
const noHints = () => undefined;
const hints: Record<string, ToolHint> = {
  t9: { title: "Editar app.ts", toolKind: "edit", command: null, diffs: [{ path: "app.ts", oldText: "a", newText: "b" }] },
};
const hint = (id: string) => hints[id];

function live(updates: Update[], from: LinkSessionView = newView("s", "/w", null)): LinkSessionView {
  return updates.reduce((view, update) => applyLive(view, update, hint), from);
}
function replay(updates: Update[]): LinkItem[] {
  const rebuild = newRebuild();
  for (const update of updates) replayUpdate(rebuild, update, hint);
  return rebuild.items;
}
// Items without their live ids, which depend on the page counter.
const shape = (items: LinkItem[]) => items.map(({ id, ...rest }) => ({ ...rest, id: id.replace(/-\d+$/, "-N") }));

const tool = (fields: Update): Update => ({ sessionUpdate: "tool_call", toolCallId: "t1", ...fields });
const update = (fields: Update): Update => ({ sessionUpdate: "tool_call_update", toolCallId: "t1", ...fields });

describe("contentText", () => {
  it.each([
    [text("olá"), "olá"],
    [{ type: "text" }, ""],
    [{ type: "image", data: "…" }, "[imagem]"],
    [{ type: "resource_link", name: "notas.md", uri: "file:///n" }, "[notas.md]"],
    [{ type: "resource_link", uri: "file:///n" }, "[file:///n]"],
    [{ type: "resource_link" }, "[ficheiro]"],
    [{ type: "resource", resource: { text: "conteúdo", uri: "u" } }, "conteúdo"],
    [{ type: "resource", resource: { uri: "file:///b.bin" } }, "[file:///b.bin]"],
    [{ type: "resource" }, "[recurso]"],
    [{ type: "audio" }, ""],
    [null, ""],
    ["texto solto", ""],
  ])("%j gives %j", (block, expected) => expect(contentText(block)).toBe(expected));
});

describe("tool fields", () => {
  it.each([
    ["\x1b[31mvermelho\x1b[0m", "vermelho"],
    ["\x1b[?25l\x1b[2K linha", " linha"],
    ["\x1b]0;título\x07resto", "resto"],
    // a sequence ends at its first terminator: the text between two hyperlinks stays
    ["\x1b]8;;http://x\x1b\\ligação\x1b]8;;\x1b\\", "ligação"],
    [
      "erro em \x1b]8;;file:///a.c\x1b\\a.c:3\x1b]8;;\x1b\\ linha importante\nOUTRA LINHA\n\x1b]8;;file:///b.c\x1b\\b.c:9\x1b]8;;\x1b\\ fim",
      "erro em a.c:3 linha importante\nOUTRA LINHA\nb.c:9 fim",
    ],
    ["\x1b]0;a\x07meio\x1b]0;b\x07fim", "meiofim"],
    ["\x1b]0;título\x1b\\a\x07b", "a\x07b"],
    // sequences that never end stay as they came, and so does what follows them
    ["\x1b]0;sem fim \x1b[31mvermelho", "\x1b]0;sem fim vermelho"],
    ["a\x1b[12;", "a\x1b[12;"],
    ["\x1b[31\x1b[0mok", "\x1b[31ok"],
    ["\x1b", "\x1b"],
    ["sem escapes", "sem escapes"],
  ])("cleanToolOutput(%j) = %j", (raw, clean) => expect(cleanToolOutput(raw)).toBe(clean));

  it("cuts output above 20000 characters, measured after the escapes are gone", () => {
    expect(cleanToolOutput("x".repeat(25_000))).toBe("x".repeat(20_000) + "\n… (saída cortada)");
    const coloured = "\x1b[32m" + "y".repeat(20_000) + "\x1b[0m";
    expect(cleanToolOutput(coloured)).toBe("y".repeat(20_000));
  });

  it.each([
    [undefined, null],
    ["texto", null],
    [[], { output: "", diffs: [] }],
    [
      [{ type: "content", content: text("a") }, { type: "terminal" }, { type: "content", content: text("\x1b[1mb") }],
      { output: "a\nb", diffs: [] },
    ],
    [
      [{ type: "diff", path: "x.ts", oldText: null, newText: "n" }],
      { output: "", diffs: [{ path: "x.ts", oldText: "", newText: "n" }] },
    ],
  ])("parseToolContent(%j)", (content, expected) => expect(parseToolContent(content)).toEqual(expected));

  it.each([
    [{ command: "npm test" }, "npm test"],
    [{ command: ["npm"] }, null],
    [null, null],
  ])("toolCommand(%j) = %j", (raw, expected) => expect(toolCommand(raw)).toBe(expected));

  it.each([
    ["COMPLETED", "completed"],
    ["in_progress", "in_progress"],
    ["done", "failed"],
    [3, "failed"],
    [undefined, "failed"],
  ])("toolStatus(%j, failed) = %s", (status, expected) => expect(toolStatus(status, "failed")).toBe(expected));
});

describe("live updates", () => {
  it.each([
    [
      "two agent chunks make one item; a thought between makes three",
      [
        chunk("agent_message_chunk", "a"),
        chunk("agent_message_chunk", "b"),
        chunk("agent_thought_chunk", "t"),
        chunk("agent_message_chunk", "c"),
      ],
      [
        { kind: "agent", id: "agent-N", text: "ab" },
        { kind: "thought", id: "thought-N", text: "t" },
        { kind: "agent", id: "agent-N", text: "c" },
      ],
    ],
    ["an empty chunk changes nothing", [chunk("user_message_chunk", ""), { sessionUpdate: "agent_message_chunk" }], []],
    [
      "an image chunk adds [imagem]",
      [chunk("user_message_chunk", "vê "), { sessionUpdate: "user_message_chunk", content: { type: "image" } }],
      [{ kind: "user", id: "user-N", text: "vê [imagem]" }],
    ],
    [
      "a status-only update keeps title, kind, output, diffs and command",
      [
        tool({
          title: "Terminal",
          kind: "execute",
          status: "in_progress",
          rawInput: { command: "ls" },
          content: [
            { type: "content", content: text("out") },
            { type: "diff", path: "p", oldText: "o", newText: "n" },
          ],
        }),
        update({ status: "COMPLETED" }),
        update({ status: "done" }),
      ],
      [
        {
          kind: "tool",
          id: "t1",
          title: "Terminal",
          toolKind: "execute",
          status: "completed",
          output: "out",
          diffs: [{ path: "p", oldText: "o", newText: "n" }],
          command: "ls",
        },
      ],
    ],
    [
      "content with only a file change empties the output and replaces the diffs",
      [
        tool({
          content: [
            { type: "content", content: text("out") },
            { type: "diff", path: "a" },
          ],
        }),
        update({ content: [{ type: "diff", path: "b", newText: "x" }] }),
      ],
      [
        {
          kind: "tool",
          id: "t1",
          title: "ferramenta",
          toolKind: "other",
          status: "pending",
          output: "",
          diffs: [{ path: "b", oldText: "", newText: "x" }],
          command: null,
        },
      ],
    ],
    [
      "a tool first seen in a permission request takes its title, kind and diffs",
      [{ sessionUpdate: "tool_call_update", toolCallId: "t9", status: "in_progress" }],
      [
        {
          kind: "tool",
          id: "t9",
          title: "Editar app.ts",
          toolKind: "edit",
          status: "in_progress",
          output: "",
          diffs: hints.t9!.diffs,
          command: null,
        },
      ],
    ],
    [
      "a numeric tool call id is kept as text; a tool update without id is ignored",
      [
        { sessionUpdate: "tool_call", toolCallId: 7, title: 5 },
        { sessionUpdate: "tool_call", title: "x" },
      ],
      [{ kind: "tool", id: "7", title: "5", toolKind: "other", status: "pending", output: "", diffs: [], command: null }],
    ],
    [
      "a second plan replaces the first, keeps its id and moves to the end",
      [
        { sessionUpdate: "plan", entries: [{ content: "um" }] },
        chunk("agent_message_chunk", "a"),
        { sessionUpdate: "plan", entries: [{ content: "um", status: "completed" }, { content: 2, status: "in_progress" }, "x"] },
      ],
      [
        { kind: "agent", id: "agent-N", text: "a" },
        {
          kind: "plan",
          id: "plan-N",
          entries: [
            { content: "um", status: "completed" },
            { content: "2", status: "in_progress" },
            { content: "", status: "pending" },
          ],
        },
      ],
    ],
  ])("%s", (_, updates, expected) => expect(shape(live(updates as Update[]).items)).toEqual(expected));

  it("the second plan keeps the first plan's id", () => {
    const first = live([{ sessionUpdate: "plan", entries: [] }]);
    const second = live([chunk("agent_message_chunk", "a"), { sessionUpdate: "plan", entries: [{ content: "x" }] }], first);
    expect(second.items.map((i) => i.id)).toEqual([second.items[0]!.id, first.items[0]!.id]);
  });

  it("live ids come from one counter: kind, dash and a growing number", () => {
    const items = live([chunk("user_message_chunk", "u"), chunk("agent_message_chunk", "a")]).items;
    const [u, a] = items.map((i) => Number(i.id.split("-")[1]));
    expect(items.map((i) => i.id.split("-")[0])).toEqual(["user", "agent"]);
    expect(a).toBe(u! + 1);
  });

  it.each([
    [{ sessionUpdate: "session_info_update", title: "Novo" }, { title: "Novo" }],
    [{ sessionUpdate: "session_info_update", title: "" }, {}],
    [{ sessionUpdate: "current_mode_update", currentModeId: "planear" }, { modeId: "planear" }],
    [{ sessionUpdate: "current_mode_update" }, {}],
    [{ sessionUpdate: "model_changed", model_id: "kalvo-pro" }, { modelId: "kalvo-pro" }],
    [{ sessionUpdate: "model_changed" }, {}],
    [
      { sessionUpdate: "available_commands_update", availableCommands: [{ name: "rever", description: "Rever" }, { name: "x" }] },
      {
        commands: [
          { name: "rever", description: "Rever" },
          { name: "x", description: "" },
        ],
      },
    ],
    [{ sessionUpdate: "available_commands_update" }, { commands: [] }],
    [{ sessionUpdate: "turn_completed" }, { running: false }],
    [{ sessionUpdate: "something_new", title: "x" }, {}],
    [{}, {}],
  ])("%j changes the view by %j", (u, patch) => {
    const before: LinkSessionView = {
      ...newView("s", "/w", "Antes"),
      running: true,
      modeId: "normal",
      modelId: "kalvo-rapido",
      commands: [{ name: "old", description: "" }],
    };
    expect(applyLive(before, u as Update, noHints)).toEqual({ ...before, ...patch });
  });
});

describe("live runs with a kept index", () => {
  const tool = (id: string, status: string): Update => ({ sessionUpdate: "tool_call_update", toolCallId: id, status, title: id });
  const plan = (step: string): Update => ({ sessionUpdate: "plan", entries: [{ content: step }] });

  it("find each tool call after plans moved out before it, run after run, as one reduction of the same updates does", () => {
    const runs: Update[][] = [
      [tool("t1", "in_progress"), plan("a"), tool("t2", "in_progress")],
      [plan("b"), tool("t3", "pending"), chunk("agent_message_chunk", "x")],
      [tool("t1", "completed"), plan("c"), plan("d")],
      [tool("t2", "failed"), tool("t3", "completed"), tool("t1", "failed")],
    ];
    const index = newItemIndex();
    let view = newView("s", "/w", null);
    for (const run of runs) view = applyLiveAll(view, run, noHints, index);
    // the same as applying every update on its own, ids of text and plan items aside
    const withoutIds = (items: LinkItem[]) => items.map((item) => (item.kind === "tool" ? item : { ...item, id: "" }));
    expect(withoutIds(view.items)).toEqual(withoutIds(live(runs.flat()).items));
    expect(view.items.map((i) => (i.kind === "tool" ? `${i.id}:${i.status}` : i.kind))).toEqual([
      "t1:failed",
      "t2:failed",
      "t3:completed",
      "agent",
      "plan",
    ]);
  });

  it("grow a text item within a run but never one an earlier snapshot holds", () => {
    const index = newItemIndex();
    const first = applyLiveAll(
      newView("s", "/w", null),
      [chunk("agent_message_chunk", "a"), chunk("agent_message_chunk", "b")],
      noHints,
      index,
    );
    const item = first.items[0];
    const next = applyLiveAll(first, [chunk("agent_message_chunk", "c"), chunk("agent_message_chunk", "d")], noHints, index);
    const after = applyLiveAll(next, [chunk("agent_thought_chunk", "p"), chunk("agent_message_chunk", "e")], noHints, index);
    expect(first.items).toEqual([{ kind: "agent", id: item?.id, text: "ab" }]);
    expect(first.items[0]).toBe(item);
    const texts = (items: LinkItem[]) => items.map((i) => ("text" in i ? `${i.kind}:${i.text}` : i.kind));
    expect(texts(next.items)).toEqual(["agent:abcd"]);
    expect(texts(after.items)).toEqual(["agent:abcd", "thought:p", "agent:e"]);
  });

  it("an items array changed by other hands is indexed again", () => {
    const index = newItemIndex();
    let view = applyLiveAll(newView("s", "/w", null), [tool("t1", "pending")], noHints, index);
    view = { ...view, items: [{ kind: "user", id: "u", text: "olá" }, ...view.items] };
    view = applyLiveAll(view, [tool("t1", "completed")], noHints, index);
    expect(view.items.map((i) => (i.kind === "tool" ? `${i.id}:${i.status}` : i.kind))).toEqual(["user", "t1:completed"]);
  });
});

describe("replayed history", () => {
  it.each([
    [
      "chunks get h + position",
      [
        chunk("user_message_chunk", "pede"),
        chunk("agent_thought_chunk", "penso"),
        chunk("agent_message_chunk", "fi"),
        chunk("agent_message_chunk", "z"),
      ],
      [
        { kind: "user", id: "h0", text: "pede" },
        { kind: "thought", id: "h1", text: "penso" },
        { kind: "agent", id: "h2", text: "fiz" },
      ],
    ],
    [
      "tool updates merge with the rebuilt item wherever it is",
      [
        tool({ title: "Ler", kind: "read" }),
        chunk("agent_message_chunk", "a"),
        update({ status: "completed", content: [{ type: "content", content: text("ok") }] }),
      ],
      [
        { kind: "tool", id: "t1", title: "Ler", toolKind: "read", status: "completed", output: "ok", diffs: [], command: null },
        { kind: "agent", id: "h1", text: "a" },
      ],
    ],
    [
      "the first plan stays empty in its place; the second stands where it was made",
      [
        { sessionUpdate: "plan", entries: [{ content: "um" }] },
        chunk("agent_message_chunk", "a"),
        { sessionUpdate: "plan", entries: [{ content: "dois" }] },
        chunk("agent_message_chunk", "b"),
      ],
      [
        { kind: "plan", id: "h0", entries: [] },
        { kind: "agent", id: "h1", text: "a" },
        { kind: "plan", id: "h2", entries: [{ content: "dois", status: "pending" }] },
        { kind: "agent", id: "h3", text: "b" },
      ],
    ],
    [
      "kinds history does not rebuild are not collected",
      [{ sessionUpdate: "turn_completed" }, { sessionUpdate: "session_info_update", title: "t" }],
      [],
    ],
  ])("%s", (_, updates, expected) => expect(replay(updates as Update[])).toEqual(expected));
});

describe("pending tool item of a permission request", () => {
  const request = {
    type: "permission",
    sessionId: "s",
    toolCallId: "t9",
    title: "Editar app.ts",
    toolKind: "edit",
    command: null,
    diffs: hints.t9!.diffs,
  };
  it.each([
    ["a permission of the open session adds a pending tool", request, 1],
    ["another session's request adds nothing", { ...request, sessionId: "x" }, 0],
    ["a request without tool call id adds nothing", { ...request, toolCallId: null }, 0],
    ["a request of another type adds nothing", { ...request, type: "other" }, 0],
  ])("%s", (_, req, count) => {
    const view = withPendingTool(newView("s", "/w", null), req);
    expect(view.items).toHaveLength(count);
    if (count)
      expect(view.items[0]).toEqual({
        kind: "tool",
        id: "t9",
        title: "Editar app.ts",
        toolKind: "edit",
        status: "pending",
        output: "",
        diffs: request.diffs,
        command: null,
      });
  });

  it("a tool already shown is not added twice", () => {
    const view = live([{ sessionUpdate: "tool_call", toolCallId: "t9" }]);
    expect(withPendingTool(view, request)).toBe(view);
  });
});
