import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { Composer } from "../src/composer/Composer";
import { canSend } from "../src/composer/composerKeys";
import { composerKeyAction } from "../src/ui/sendOnEnter";

describe("composer keys", () => {
  it.each([
    [{ key: "Enter", shiftKey: false, isComposing: false }, "send"],
    [{ key: "Enter", shiftKey: true, isComposing: false }, null],
    [{ key: "Enter", shiftKey: false, isComposing: true }, null],
    [{ key: "Enter", shiftKey: false, isComposing: false, keyCode: 229 }, null],
    [{ key: "a", shiftKey: false, isComposing: false }, null],
  ])("%j → %s", (key, action) => {
    expect(composerKeyAction(key)).toBe(action);
  });

  it.each([
    ["", false, 0, false],
    ["   ", false, 0, false],
    ["olá", false, 0, true],
    ["", false, 1, true],
    ["olá", true, 1, false],
  ])("text %j, uploading %s, %i files: can send %s", (text, uploading, files, expected) => {
    expect(canSend(text, uploading, files)).toBe(expected);
  });
});

function renderComposer(onSend = vi.fn()) {
  render(
    <Composer
      botId="b1"
      agentName="Rita"
      modelChoice={false}
      pending={false}
      paused={false}
      restore={null}
      onSend={onSend}
      onStop={vi.fn()}
    />,
  );
  return { onSend, field: screen.getByLabelText("Mensagem para Rita") };
}

describe("the composer", () => {
  it("sends the trimmed text on Enter, keeps a new line on Shift+Enter, and empties itself", () => {
    const { onSend, field } = renderComposer();
    fireEvent.change(field, { target: { value: "  linha 1\nlinha 2 " } });
    fireEvent.keyDown(field, { key: "Enter", shiftKey: true });
    expect(onSend).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(onSend).toHaveBeenCalledWith(
      expect.objectContaining({ content: "linha 1\nlinha 2", attachments: [], effort: "medium" }),
    );
    expect((field as HTMLTextAreaElement).value).toBe("");
  });

  it("refuses a file over 25 MB at once, without sending it, and keeps the rest sendable", async () => {
    const fetch = vi.fn();
    vi.stubGlobal("fetch", fetch);
    renderComposer();
    const big = new File(["x"], "filme.mov", { type: "video/quicktime" });
    Object.defineProperty(big, "size", { value: 26_214_401 });
    fireEvent.change(screen.getByTestId("composer-files"), { target: { files: [big] } });
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe("filme.mov é maior do que 25 MB"));
    expect(fetch).not.toHaveBeenCalled();
    fireEvent.click(screen.getByLabelText("Tirar filme.mov"));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
