// Values keyed by a text, the least recently used dropped first once the
// texts held pass `budget` characters.
export interface TextCache<V> {
  get(key: string): V | undefined;
  set(key: string, value: V): void;
}

export function textCache<V>(budget: number): TextCache<V> {
  const entries = new Map<string, V>();
  let held = 0;
  return {
    get(key) {
      const value = entries.get(key);
      if (value === undefined) return undefined;
      entries.delete(key);
      entries.set(key, value);
      return value;
    },
    set(key, value) {
      if (key.length > budget) return;
      if (entries.delete(key)) held -= key.length;
      entries.set(key, value);
      held += key.length;
      for (const oldest of entries.keys()) {
        if (held <= budget) break;
        entries.delete(oldest);
        held -= oldest.length;
      }
    },
  };
}
