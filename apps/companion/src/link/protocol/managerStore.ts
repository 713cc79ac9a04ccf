// The state a Link machine's views read: one snapshot, replaced on every
// change, and told to its listeners at most once per frame.
import type { FrameScheduler } from "../../lib/frame";
import type { LinkAgentInfo, LinkRequest, LinkSessionSummary } from "./acpRecords";
import { FrameNotifier } from "./frameNotifier";
import type { LinkStatus } from "./linkConnection";
import type { Device } from "./linkDevice";
import { applyLiveWhile, newItemIndex, type HintLookup, type LinkSessionView, type Update } from "./transcript";

export interface LinkManagerState {
  status: LinkStatus;
  device: Device | null;
  agent: LinkAgentInfo | null;
  sessions: LinkSessionSummary[];
  sessionsLoaded: boolean;
  active: LinkSessionView | null;
  opening: boolean;
  fromCache: boolean;
  requests: LinkRequest[];
  error: string | null;
  // the open session shows only what this page holds: its agent cannot replay it
  notReplayed: boolean;
  // the agent cannot list its sessions: `sessions` holds those opened from this app
  unlisted: boolean;
  // the agent said the open session no longer exists
  gone: boolean;
}

export const initialManagerState = (device: Device | null): LinkManagerState => ({
  status: "connecting",
  device,
  agent: null,
  sessions: [],
  sessionsLoaded: false,
  active: null,
  opening: false,
  fromCache: false,
  requests: [],
  error: null,
  notReplayed: false,
  unlisted: false,
  gone: false,
});

// The share of a frame that applying waiting live updates may take: what does
// not fit waits, in order, for the next frame, so a flood's frame also has time
// to draw what it applied.
export const FRAME_APPLY_MS = 6;

export type Clock = () => number;

export class ManagerStore {
  private state: LinkManagerState;
  private readonly listeners = new Set<() => void>();
  private readonly notifier: FrameNotifier;
  private live: Update[] = [];
  private liveSession: string | null = null;
  private readonly liveIndex = newItemIndex();
  // a frame left part of the run for the next one
  private carrying = false;

  constructor(
    device: Device | null,
    private readonly hints: HintLookup,
    frame?: FrameScheduler,
    private readonly clock: Clock = () => performance.now(),
  ) {
    this.state = initialManagerState(device);
    this.notifier = new FrameNotifier(() => {
      const start = this.clock();
      this.applyLive(() => this.clock() - start < FRAME_APPLY_MS);
      this.listeners.forEach((listener) => listener());
    }, frame);
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  // What the views draw: while frames carry a flood's run over, what they have
  // applied so far, or a view's render would apply the whole run at once.
  getSnapshot = (): LinkManagerState => (this.carrying ? this.state : this.current);

  // Live updates of the open session wait in a run until the frame that shows
  // them, or until anything else reads or changes the state. A browser hands
  // each socket frame to the page as a task of its own, so a run per task would
  // copy the transcript once per update.
  get current(): LinkManagerState {
    this.flushLive();
    return this.state;
  }

  // Live updates never change which session is open, so this needs no flush.
  get activeId(): string | null {
    return this.state.active?.id ?? null;
  }

  set(patch: Partial<LinkManagerState>): void {
    this.flushLive();
    this.state = { ...this.state, ...patch };
    this.notifier.request();
  }

  setActive(active: LinkSessionView, patch: Partial<LinkManagerState> = {}): void {
    this.set({ ...patch, active });
  }

  isOpen(id: string): LinkSessionView | null {
    const active = this.current.active;
    return active && active.id === id ? active : null;
  }

  queueLive(sessionId: string, update: Update): void {
    if (this.liveSession !== sessionId) this.flushLive();
    this.liveSession = sessionId;
    this.live.push(update);
    if (this.live.length === 1) this.notifier.request();
  }

  // Listeners asked for from now on wait until `until` settles, `ms` at most.
  hold(until: Promise<unknown>, ms: number): void {
    this.notifier.hold(until, ms);
  }

  // Applies the waiting run, or its first updates while `more()` says so; true
  // when the snapshot changed. What is left asks for the next frame.
  private applyLive(more: () => boolean = () => true): boolean {
    this.carrying = false;
    if (this.live.length === 0) return false;
    const active = this.state.active;
    if (!active || active.id !== this.liveSession) {
      this.live = [];
      return false;
    }
    const { view, applied } = applyLiveWhile(active, this.live, this.hints, this.liveIndex, more);
    this.live = applied === this.live.length ? [] : this.live.slice(applied);
    if (this.live.length > 0) {
      this.carrying = true;
      this.notifier.request();
    }
    if (view === active) return false;
    this.state = { ...this.state, active: view };
    return true;
  }

  private flushLive(): void {
    if (this.applyLive()) this.notifier.request();
  }
}
