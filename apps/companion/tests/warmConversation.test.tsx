import { expect, it, vi } from "vitest";
import { warmConversation } from "../src/conversation/warmConversation";

it("draws a conversation of every kind out of sight once, then leaves nothing behind", async () => {
  vi.useFakeTimers();
  try {
    warmConversation();
    warmConversation();
    await vi.advanceTimersByTimeAsync(60);
    const hosts = document.querySelectorAll(".out-of-sight");
    expect(hosts).toHaveLength(1);
    expect(hosts[0]!.getAttribute("aria-hidden")).toBe("true");
    expect((hosts[0] as HTMLElement).inert).toBe(true);
    for (const drawn of [".user-bubble", ".tool-steps", ".zel-prose h2", ".zel-prose table", ".zel-prose pre", ".approval-card"])
      expect(hosts[0]!.querySelector(drawn), drawn).not.toBeNull();
    await vi.advanceTimersByTimeAsync(200);
    expect(document.body.innerHTML).toBe("");
  } finally {
    vi.useRealTimers();
  }
});
