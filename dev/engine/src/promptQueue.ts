type Lane = { tail: Promise<unknown>; controller: AbortController; waiting: number };

/**
 * Runs each session's prompts one after the other. Cancelling a session stops
 * its running prompt and every prompt queued behind it; later ones run again.
 */
export class PromptQueue {
  private readonly lanes = new Map<string, Lane>();

  /** `alone()` tells the job, while it runs, whether no other prompt waits behind it. */
  enqueue<T>(sessionId: string, job: (signal: AbortSignal, alone: () => boolean) => Promise<T>): Promise<T> {
    const lane = this.lane(sessionId);
    const signal = lane.controller.signal;
    lane.waiting += 1;
    const run = lane.tail.then(() => job(signal, () => lane.waiting === 1));
    lane.tail = run.catch(() => undefined).then(() => {
      lane.waiting -= 1;
    });
    return run;
  }

  cancel(sessionId: string): void {
    const lane = this.lanes.get(sessionId);
    if (!lane) return;
    lane.controller.abort();
    lane.controller = new AbortController();
  }

  private lane(sessionId: string): Lane {
    let lane = this.lanes.get(sessionId);
    if (!lane) {
      lane = { tail: Promise.resolve(), controller: new AbortController(), waiting: 0 };
      this.lanes.set(sessionId, lane);
    }
    return lane;
  }
}
