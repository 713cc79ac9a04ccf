// Where one machine's transcripts are kept so that a session opened again
// shows at once: the last few in memory, all of them in the page's store,
// saved a moment after a turn rather than on every update.
import { cacheKey, type CachedSession, type SessionStore } from "./sessionCache";
import type { LinkSessionView } from "./transcript";

export const MEMORY_VIEWS = 6;
export const SAVE_DELAY = 1500;
// how long a click on a session waits for its cached transcript before it shows the session opening
export const CACHE_WAIT = 50;

export class TranscriptKeeper {
  private memory: LinkSessionView[] = [];
  private timer: ReturnType<typeof setTimeout> | null = null;
  // when the scheduled save is due: a flood schedules on every tool call, and
  // moving this costs less than a new timer each time
  private due = 0;

  // `savable` names the view a save would keep, null while none should be.
  constructor(
    private readonly store: SessionStore,
    private readonly machineId: string,
    private readonly savable: () => LinkSessionView | null,
  ) {}

  remembered(id: string): LinkSessionView | undefined {
    return this.memory.find((view) => view.id === id);
  }

  read(id: string): Promise<CachedSession | null> {
    return this.store.get(cacheKey(this.machineId, id));
  }

  kept(): Promise<Map<string, CachedSession>> {
    return this.store.kept(this.machineId);
  }

  // A session the agent no longer has: nothing of it is kept to be shown again.
  forget(id: string): void {
    this.memory = this.memory.filter((view) => view.id !== id);
    void this.store.forget(cacheKey(this.machineId, id));
  }

  schedule(): void {
    this.due = Date.now() + SAVE_DELAY;
    if (this.timer === null) this.wait(SAVE_DELAY);
  }

  private wait(ms: number): void {
    this.timer = setTimeout(() => {
      const left = this.due - Date.now();
      if (left > 0) this.wait(left);
      else this.saveNow();
    }, ms);
  }

  saveNow(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    const view = this.savable();
    if (!view || view.items.length === 0) return;
    this.memory = [...this.memory.filter((v) => v.id !== view.id), view].slice(-MEMORY_VIEWS);
    void this.store.put(cacheKey(this.machineId, view.id), view);
  }
}
