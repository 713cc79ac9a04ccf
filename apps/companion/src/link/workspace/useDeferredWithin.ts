import { useDeferredValue, useEffect, useRef } from "react";

// A value drawn in a render that yields, as `useDeferredValue` gives it, but
// never more than `ms` behind: a flood's frames each start that render again,
// and one that takes longer than the time between them (a long text growing)
// would otherwise be put off until the flood ends, then lay out all it grew by
// at once. Past `ms`, the value is drawn in the frame's own render.
export function useDeferredWithin<T>(value: T, ms: number): T {
  const deferred = useDeferredValue(value);
  // when what was drawn last caught up with the value
  const caughtUp = useRef(performance.now());
  const shown = deferred !== value && performance.now() - caughtUp.current > ms ? value : deferred;
  useEffect(() => {
    if (shown === value) caughtUp.current = performance.now();
  });
  return shown;
}
