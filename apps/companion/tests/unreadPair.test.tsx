import { act, render } from "@testing-library/react";
import { useMemo } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { unreadMap } from "../src/app/screenRules";
import { useAgents } from "../src/app/useAgents";
import { useUnread } from "../src/app/useUnread";
import { DesktopSync } from "../src/desktop/DesktopSync";
import type { DesktopState } from "../src/desktop/bridge/types";
import { api } from "../src/lib/api";
import { cache } from "../src/lib/cache";
import type { LiveEvent } from "../src/lib/types";
import { installHost, type FakeHost } from "./fakeHost";

const live = vi.hoisted(() => ({ send: null as unknown as (event: LiveEvent) => void }));
vi.mock("../src/lib/live", async (original) => ({
  ...(await original<typeof import("../src/lib/live")>()),
  connectLive: (options: { onEvent: (event: LiveEvent) => void }) => {
    live.send = options.onEvent;
    return () => {};
  },
}));

// The main screen's wiring of the list, the counts and the desktop sync, with
// the open conversation's page hidden: a reply there is unread.
function Screen() {
  const { bots, attention } = useAgents("t1");
  const counts = useUnread(bots, "b1", false);
  const unread = useMemo(() => unreadMap(counts, "b1", false), [counts]);
  if (!bots) return null;
  return (
    <DesktopSync
      bots={bots}
      unread={unread}
      attention={attention}
      activity={{}}
      onOpenBot={() => {}}
      onOpenOperations={() => {}}
      onOpenSettings={() => {}}
    />
  );
}

const reply = { id: "m2", bot_id: "b1", role: "assistant", content: "Já enviei a proposta.", created_at: 200 };
const botEvent: LiveEvent = {
  type: "bot",
  patch: { id: "b1", last_message: reply.content, last_message_at: 200, last_role: "assistant" },
};
const messageEvent: LiveEvent = { type: "message", patch: { message: reply } };

let host: FakeHost;
// who spoke last in the first list
let first: { role: string };
beforeEach(() => {
  first = { role: "user" };
  host = installHost();
  vi.spyOn(document, "hasFocus").mockReturnValue(false);
  vi.spyOn(cache, "loadBots").mockResolvedValue(null);
  vi.spyOn(cache, "saveBots").mockResolvedValue();
  vi.spyOn(api, "osPending").mockResolvedValue({ approvals: [] });
  vi.spyOn(api, "listBots").mockImplementation(async () => ({
    bots: [{ id: "b1", name: "Rita", color: "sage", status: "active", last_role: first.role, last_message_at: 100 }],
    attention: 0,
  }));
});

describe("one reply, told by its two live events, counts once", () => {
  it.each([
    ["bot then message, a render between", [botEvent, messageEvent], true],
    ["bot then message, no render between", [botEvent, messageEvent], false],
    ["message then bot, a render between", [messageEvent, botEvent], true],
    ["message then bot, no render between", [messageEvent, botEvent], false],
  ])("%s", async (_name, events, renderBetween) => {
    render(<Screen />);
    await act(async () => {});
    if (renderBetween) for (const event of events) await act(async () => live.send(event));
    else await act(async () => events.forEach((event) => live.send(event)));
    await act(async () => {});

    const states = host.calls.filter((c) => c.cmd === "desktop_state").map((c) => (c.args?.state as DesktopState).unread);
    // never 2 on the way: the shell would have shown it
    expect(new Set(states)).toEqual(new Set([0, 1]));
    expect(states.at(-1)).toBe(1);
    const toasts = host.calls.filter((c) => c.cmd === "notify").map((c) => c.args?.title);
    expect(toasts).toEqual(["Rita respondeu"]);
  });
});

it("a reply already unread at start counts, but raises no toast: the first render is the baseline", async () => {
  first.role = "assistant";
  localStorage.setItem("kalvo_ui_anon", JSON.stringify({ seenAt: { b1: 50 } }));
  render(<Screen />);
  await act(async () => {});
  const states = host.calls.filter((c) => c.cmd === "desktop_state").map((c) => (c.args?.state as DesktopState).unread);
  expect(new Set(states)).toEqual(new Set([1]));
  expect(host.calls.filter((c) => c.cmd === "notify")).toEqual([]);
});
