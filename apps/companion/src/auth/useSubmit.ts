import { useCallback, useRef, useState, type FormEvent } from "react";
import { serviceErrorText } from "../lib/serviceError";

// A form's one call: busy while it runs, its failure as text, true when it
// succeeded. A second submit while one runs is ignored.
export function useSubmit(work: () => Promise<void>) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);
  const latest = useRef(work);
  latest.current = work;

  const submit = useCallback(async (e?: FormEvent): Promise<boolean> => {
    e?.preventDefault();
    if (running.current) return false;
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      await latest.current();
      return true;
    } catch (err) {
      setError(serviceErrorText(err));
      return false;
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  return { busy, error, submit };
}
