import { act, render } from "@testing-library/react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { groupTranscript } from "../src/link/items/groupTranscript";
import { TranscriptGroupView } from "../src/link/items/TranscriptGroupView";
import { newView, type LinkItem } from "../src/link/protocol/transcript";
import { SessionTranscript } from "../src/link/workspace/SessionTranscript";
import { toolItem } from "./linkItemFixture";

// What each group draws, counted per item id.
const draws = vi.hoisted(() => new Map<string, number>());
const count = (id: string) => draws.set(id, (draws.get(id) ?? 0) + 1);
// whether each agent text was last drawn as still growing
const lives = vi.hoisted(() => new Map<string, boolean>());

vi.mock("../src/markdown/MarkdownText", () => ({
  MarkdownText: ({ text, live }: { text: string; live?: boolean }) => {
    count(text.split(":")[0]!);
    lives.set(text.split(":")[0]!, live === true);
    return <p>{text}</p>;
  },
}));
vi.mock("../src/link/items/ToolGroup", () => ({
  ToolGroup: ({ items }: { items: { id: string }[] }) => {
    count(items[0]!.id);
    return null;
  },
}));

const Transcript = ({ items }: { items: LinkItem[] }) => (
  <>
    {groupTranscript(items).map((g) => (
      <TranscriptGroupView key={g.key} group={g} live={false} />
    ))}
  </>
);

const props = {
  machineId: "m",
  name: "M",
  online: true,
  hasSessions: true,
  opening: false,
  fromCache: false,
  notReplayed: false,
  waiting: false,
};
const active = newView("s1", "/w", "S");

describe("a streaming transcript", () => {
  beforeEach(() => {
    draws.clear();
    lives.clear();
  });

  it("draws again only the groups whose items changed", () => {
    const items: LinkItem[] = [
      { kind: "agent", id: "a1", text: "a1: olá" },
      toolItem("t2"),
      toolItem("t3"),
      { kind: "agent", id: "a4", text: "a4: a" },
    ];
    const { rerender } = render(<Transcript items={items} />);
    expect(Object.fromEntries(draws)).toEqual({ a1: 1, t2: 1, a4: 1 });

    // the reducer replaces the last item only; the groups are made anew
    const grown = [...items.slice(0, 3), { kind: "agent", id: "a4", text: "a4: ab" } as LinkItem];
    rerender(<Transcript items={grown} />);
    expect(Object.fromEntries(draws)).toEqual({ a1: 1, t2: 1, a4: 2 });

    // a tool call updated in its place, and one joining the run, redraw that group
    const updated = [grown[0]!, grown[1]!, toolItem("t3", { status: "failed" }), grown[3]!];
    rerender(<Transcript items={updated} />);
    expect(Object.fromEntries(draws)).toEqual({ a1: 1, t2: 2, a4: 2 });
    rerender(<Transcript items={[...updated.slice(0, 3), toolItem("t5"), updated[3]!]} />);
    expect(Object.fromEntries(draws)).toEqual({ a1: 1, t2: 3, a4: 2 });
  });

  // The store tells its views in an animation frame, and a render in that
  // frame is synchronous: mounting a flood's new groups there made the frame
  // one long task. They come in a render of their own, which yields.
  it("draws new groups after the frame's render, in a render of their own", () => {
    const first: LinkItem[] = [{ kind: "agent", id: "a1", text: "a1: olá" }];
    const flood: LinkItem[] = [...first, toolItem("t2"), { kind: "agent", id: "a3", text: "a3: mais" }];
    const root = createRoot(document.createElement("div"));
    const draw = (items: LinkItem[]) => root.render(<SessionTranscript {...props} active={{ ...active, items }} />);
    act(() => draw(first));
    let inFrame = {};
    act(() => {
      flushSync(() => draw(flood));
      inFrame = Object.fromEntries(draws);
    });
    expect(inFrame).toEqual({ a1: 1 });
    expect(Object.fromEntries(draws)).toEqual({ a1: 1, t2: 1, a3: 1 });
    act(() => root.unmount());
  });

  // A reply drawn as settled while it grows would have every one of its
  // versions kept among the page's parsed blocks, pushing out the others.
  it("draws the last agent text of a running turn as growing, and as settled once the turn ends", () => {
    const items: LinkItem[] = [
      { kind: "agent", id: "a1", text: "a1: antes" },
      { kind: "user", id: "u2", text: "mais" },
      { kind: "agent", id: "a3", text: "a3: a escrever" },
    ];
    const { rerender } = render(<SessionTranscript {...props} active={{ ...active, items, running: true }} />);
    expect(Object.fromEntries(lives)).toEqual({ a1: false, a3: true });
    rerender(<SessionTranscript {...props} active={{ ...active, items, running: false }} />);
    expect(Object.fromEntries(lives)).toEqual({ a1: false, a3: false });
  });
});
