import { render } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { groupTranscript } from "../src/link/items/groupTranscript";
import { TranscriptGroupView } from "../src/link/items/TranscriptGroupView";
import type { LinkItem } from "../src/link/transcript";
import { toolItem } from "./linkItemFixture";

// What each group draws, counted per item id.
const draws = vi.hoisted(() => new Map<string, number>());
const count = (id: string) => draws.set(id, (draws.get(id) ?? 0) + 1);

vi.mock("../src/markdown/MarkdownText", () => ({
  MarkdownText: ({ text }: { text: string }) => {
    count(text.split(":")[0]!);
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
      <TranscriptGroupView key={g.key} group={g} />
    ))}
  </>
);

describe("a streaming transcript", () => {
  beforeEach(() => draws.clear());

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
});
