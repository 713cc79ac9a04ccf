import { expect, it, vi } from "vitest";
import { warmConversation } from "../src/conversation/warmConversation";
import { warmTranscript } from "../src/link/workspace/warmTranscript";

it.each([
  [
    "conversation",
    warmConversation,
    [".user-bubble", ".tool-steps", ".zel-prose h2", ".zel-prose table", ".zel-prose pre", ".approval-card"],
  ],
  [
    "Link transcript",
    warmTranscript,
    [".user-bubble", ".reasoning", ".tool-steps", ".zel-prose h2", ".zel-prose pre", ".zel-note-error"],
  ],
] as const)("draws a %s of every kind out of sight once, then leaves nothing behind", async (_, warm, drawn) => {
  vi.useFakeTimers();
  try {
    warm();
    warm();
    await vi.advanceTimersByTimeAsync(60);
    const hosts = document.querySelectorAll<HTMLElement>(".out-of-sight");
    expect(hosts).toHaveLength(1);
    expect(hosts[0]!.getAttribute("aria-hidden")).toBe("true");
    expect(hosts[0]!.inert).toBe(true);
    for (const selector of drawn) expect(hosts[0]!.querySelector(selector), selector).not.toBeNull();
    await vi.advanceTimersByTimeAsync(200);
    expect(document.body.innerHTML).toBe("");
  } finally {
    vi.useRealTimers();
  }
});
