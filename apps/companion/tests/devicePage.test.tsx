import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { api } from "../src/lib/api";
import { ApiError } from "../src/lib/apiError";
import { DevicePage } from "../src/link/DevicePage";
import { mountPerTest } from "./mount";

const auth = vi.hoisted(() => ({ user: { email: "ana@kalvo.test" } as { email: string } | null }));

const m = mountPerTest();
const render = (node: React.ReactNode) => m.render(node);

const field = () => m.host.querySelector<HTMLInputElement>("#device-code")!;
const button = () => m.host.querySelector<HTMLButtonElement>("button[type=submit]")!;
const alertText = () => m.host.querySelector('[role="alert"]')?.textContent ?? null;

// Types into the field the way a user does: React sees the native value change.
function type(text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setter.call(field(), text);
    field().dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function submit() {
  await act(async () => {
    field().form!.dispatchEvent(new Event("submit", { bubbles: true, cancelable: true }));
  });
}

beforeEach(() => {
  auth.user = { email: "ana@kalvo.test" };
});
afterEach(() => {
  vi.useRealTimers();
});

describe("the device page", () => {
  it("formats what is typed and names the account", () => {
    render(<DevicePage user={auth.user} />);
    expect(document.activeElement).toBe(field());
    expect(button().disabled).toBe(true);
    type("8y5r xe74");
    expect(field().value).toBe("8Y5R-XE74");
    type("8Y5R-XE74Q");
    expect(field().value).toBe("8Y5R-XE74");
    expect(button().disabled).toBe(false);
    expect(m.host.textContent).toContain("Vais autorizar com a conta ana@kalvo.test.");
  });

  it("takes the address's code upper-cased and trimmed, and follows it when it changes", () => {
    render(<DevicePage user={auth.user} initialCode=" abcd-efgh " />);
    expect(field().value).toBe("ABCD-EFGH");
    render(<DevicePage user={auth.user} initialCode="wxyz-1234" />);
    expect(field().value).toBe("WXYZ-1234");
  });

  it.each([
    ["abc", null],
    ["abcd-efg", "ABCD-EFG"],
    ["abcdefgh", "ABCD-EFGH"],
  ])("typing %j sends %j", async (typed, sent) => {
    const approve = vi.spyOn(api, "approveDevice").mockResolvedValue(undefined);
    render(<DevicePage user={auth.user} />);
    type(typed);
    await submit();
    if (sent === null) {
      expect(alertText()).toBe("Código inválido (exemplo: 8Y5R-XE74)");
      expect(approve).not.toHaveBeenCalled();
    } else {
      expect(approve).toHaveBeenCalledWith(sent);
    }
  });

  it("shows the busy button while the call runs, then the approved page, and leaves 2000 ms later", async () => {
    vi.useFakeTimers();
    let finish!: () => void;
    vi.spyOn(api, "approveDevice").mockReturnValue(new Promise<void>((resolve) => (finish = resolve)));
    const onDone = vi.fn();
    render(<DevicePage user={auth.user} initialCode="8Y5R-XE74" onDone={onDone} />);
    await submit();
    expect(button().textContent).toBe("A aprovar…");
    expect(button().disabled).toBe(true);
    await submit();
    expect(api.approveDevice).toHaveBeenCalledTimes(1);

    await act(async () => finish());
    expect(m.host.querySelector("h1")?.textContent).toBe("Dispositivo aprovado");
    expect(m.host.textContent).toContain("O CLI ficou ligado à conta ana@kalvo.test. Podes voltar ao terminal.");
    expect(m.host.querySelector('[role="status"]')?.textContent).toBe("Sessão do CLI iniciada.");
    act(() => vi.advanceTimersByTime(1999));
    expect(onDone).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it.each([
    [new ApiError(400, "Este código já foi usado."), "Este código já foi usado."],
    [new TypeError("Failed to fetch"), "Não foi possível aprovar o dispositivo. Confirma se o código não expirou."],
  ])("a failure shows its text and gives the button back (%s)", async (failure, text) => {
    vi.spyOn(api, "approveDevice").mockRejectedValueOnce(failure).mockResolvedValueOnce(undefined);
    render(<DevicePage user={auth.user} initialCode="8Y5R-XE74" />);
    await submit();
    expect(alertText()).toBe(text);
    expect(button().textContent).toBe("Aprovar dispositivo");
    expect(button().disabled).toBe(false);
    await submit();
    expect(alertText()).toBeNull();
    expect(m.host.querySelector("h1")?.textContent).toBe("Dispositivo aprovado");
  });

  it("shows markup and direction controls in the address's code and the e-mail as text", () => {
    auth.user = { email: '<img src=x onerror="alert(1)">\u202e@kalvo.test' };
    render(<DevicePage user={auth.user} initialCode="<b>x</b>" />);
    expect(field().value).toBe("<B>X</B>");
    expect(m.host.querySelector("img[onerror], b")).toBeNull();
    expect(m.host.textContent).toContain('<img src=x onerror="alert(1)">\u202e@kalvo.test');
  });
});
