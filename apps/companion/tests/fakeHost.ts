import type { HostEvent, KalvoHost } from "../src/desktop/bridge/hostTypes";
import type { ShellEventName } from "../src/desktop/bridge/shellEvents";

// A host object that records calls, answers from a table, and lets a test
// decide when a subscription is confirmed.
export class FakeHost implements KalvoHost {
  calls: { cmd: string; args: Record<string, unknown> | undefined }[] = [];
  answers = new Map<string, { ok: unknown } | { err: string }>();
  subscriptions = new Map<string, Set<(e: HostEvent) => void>>();
  holdConfirmations = false;
  private pending: (() => void)[] = [];

  async invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ cmd, args });
    const answer = this.answers.get(cmd) ?? { ok: null };
    if ("err" in answer) throw answer.err;
    return answer.ok;
  }

  listen(event: ShellEventName, callback: (e: HostEvent) => void): Promise<() => void> {
    return new Promise((resolve) => {
      const confirm = () => {
        let set = this.subscriptions.get(event);
        if (!set) this.subscriptions.set(event, (set = new Set()));
        set.add(callback);
        resolve(() => set.delete(callback));
      };
      if (this.holdConfirmations) this.pending.push(confirm);
      else confirm();
    });
  }

  confirmAll(): void {
    const pending = this.pending;
    this.pending = [];
    pending.forEach((confirm) => confirm());
  }

  emit(event: ShellEventName, payload: unknown): void {
    this.subscriptions.get(event)?.forEach((cb) => cb({ event, payload }));
  }

  listening(event: string): number {
    return this.subscriptions.get(event)?.size ?? 0;
  }
}

export function installHost(): FakeHost {
  const host = new FakeHost();
  window.__KALVO__ = host;
  return host;
}
