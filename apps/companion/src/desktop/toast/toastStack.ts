// The toast window's stack: at most three, newest first, each removed after
// a while unless the pointer rests on it. Timers are plain ones, so tests run
// it under fake timers.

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
    if (items.some((t) => t.id === id)) set(items.filter((t) => t.id !== id));
  };
  const arm = (id: string) => {
    clear(id);
    timers.set(
      id,
      setTimeout(() => remove(id), shownMs),
    );
  };

  return {
    push(toast) {
      const next = [toast, ...items.filter((t) => t.id !== toast.id)];
      // A toast pushed below the last place is gone at once, timer and all.
      for (const dropped of next.slice(STACK_SIZE)) clear(dropped.id);
      set(next.slice(0, STACK_SIZE));
      arm(toast.id);
    },
    remove,
    hold(id, held) {
      if (!items.some((t) => t.id === id)) return;
      if (held) clear(id);
      else arm(id);
    },
    items: () => items,
    dispose() {
      timers.forEach(clearTimeout);
      timers.clear();
    },
  };
}
