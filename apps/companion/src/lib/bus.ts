// In-page notifications between components: window events "kalvo:" + topic,
// the payload as the event's detail.

export function emit(topic: string, detail?: unknown): void {
  if (typeof window === "undefined") return;
  window.dispatchEvent(new CustomEvent(`kalvo:${topic}`, { detail }));
}

export function on<T = unknown>(topic: string, handler: (detail: T) => void): () => void {
  if (typeof window === "undefined") return () => undefined;
  const listener = (event: Event) => handler((event as CustomEvent<T>).detail);
  window.addEventListener(`kalvo:${topic}`, listener);
  return () => window.removeEventListener(`kalvo:${topic}`, listener);
}
