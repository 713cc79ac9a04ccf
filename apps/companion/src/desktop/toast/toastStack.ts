// The toast window's stack: at most three, newest first, each removed after
// a while unless the pointer rests on it. A toast above the held one waits
// for the hold to end: its going would slide the held one from under the
// pointer. Timers are plain ones, so tests run it under fake timers.

export const STACK_SIZE = 3;
export const TOAST_SHOWN_MS = 9000;

export interface StackItem {
  id: string;
}

export interface ToastStack<T extends StackItem> {
  push(toast: T): void;
  remove(id: string): void;
  hold(id: string, held: boolean): void;
  items(): readonly T[];
  dispose(): void;
}

export function createToastStack<T extends StackItem>(
  onChange: (items: readonly T[]) => void,
  shownMs = TOAST_SHOWN_MS,
): ToastStack<T> {
  let items: readonly T[] = [];
  const timers = new Map<string, ReturnType<typeof setTimeout>>();
  let held: string | null = null;
  // Toasts whose time is up, kept while a toast below them is held.
  const overdue = new Set<string>();
  const place = (id: string) => items.findIndex((t) => t.id === id);

  const clear = (id: string) => {
    clearTimeout(timers.get(id));
    timers.delete(id);
  };
  const set = (next: readonly T[]) => {
    items = next;
    onChange(items);
  };
  const remove = (id: string) => {
    clear(id);
    overdue.delete(id);
    if (held === id) release();
    if (items.some((t) => t.id === id)) set(items.filter((t) => t.id !== id));
  };
  // The hold ended: the toasts that waited for it go now.
  const release = () => {
    held = null;
    const late = new Set(overdue);
    overdue.clear();
    if (late.size > 0) set(items.filter((t) => !late.has(t.id)));
  };
  const expire = (id: string) => {
    timers.delete(id);
    if (held !== null && place(held) > place(id)) overdue.add(id);
    else remove(id);
  };
  const arm = (id: string) => {
    clear(id);
    timers.set(
      id,
      setTimeout(() => expire(id), shownMs),
    );
  };

  return {
    push(toast) {
      const next = [toast, ...items.filter((t) => t.id !== toast.id)];
      // A toast pushed below the last place is gone at once, timer and all.
      const dropped = next.slice(STACK_SIZE);
      for (const t of dropped) {
        clear(t.id);
        overdue.delete(t.id);
      }
      set(next.slice(0, STACK_SIZE));
      overdue.delete(toast.id);
      arm(toast.id);
      if (dropped.some((t) => t.id === held)) release();
    },
    remove,
    hold(id, on) {
      if (!items.some((t) => t.id === id)) return;
      if (on) {
        clear(id);
        overdue.delete(id);
        held = id;
        return;
      }
      arm(id);
      if (held === id) release();
    },
    items: () => items,
    dispose() {
      timers.forEach(clearTimeout);
      timers.clear();
    },
  };
}
