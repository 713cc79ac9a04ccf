import { expect, it, vi } from "vitest";
import { warmTranscript } from "../src/link/workspace/warmTranscript";

it("draws a transcript of every kind out of sight once, then leaves nothing behind", async () => {
  vi.useFakeTimers();
  try {
    warmTranscript();
    warmTranscript();
    await vi.advanceTimersByTimeAsync(50);
    const hosts = document.querySelectorAll(".out-of-sight");
    expect(hosts).toHaveLength(1);
    expect(hosts[0]!.getAttribute("aria-hidden")).toBe("true");
    for (const drawn of [".user-bubble", ".reasoning", ".tool-steps", ".zel-prose h2", ".zel-prose pre", ".zel-note-error"])
      expect(hosts[0]!.querySelector(drawn), drawn).not.toBeNull();
    await vi.advanceTimersByTimeAsync(100);
    expect(document.body.innerHTML).toBe("");
  } finally {
    vi.useRealTimers();
  }
});
