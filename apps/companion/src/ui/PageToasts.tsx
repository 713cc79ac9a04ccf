import { AnimatePresence, domAnimation, LazyMotion, m } from "motion/react";
import { useCallback, useEffect, useRef, useState } from "react";
import { emit } from "../lib/bus";
import { onNotice, type Notice } from "../lib/notices";
import { ToastCard, type ToastAction } from "./ToastCard";

const SHOWN_MS = 6500;
const MAX_SHOWN = 3;

// The browser's in-page toasts: notices published on the page bus appear
// at the top right and leave after a while unless the pointer holds them.
export function PageToasts() {
  const [toasts, setToasts] = useState<Notice[]>([]);
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  const dismiss = useCallback((id: string) => {
    clearTimeout(timers.current.get(id));
    timers.current.delete(id);
    setToasts((list) => list.filter((t) => t.id !== id));
  }, []);
  const arm = useCallback(
    (id: string) => {
      clearTimeout(timers.current.get(id));
      timers.current.set(
        id,
        setTimeout(() => dismiss(id), SHOWN_MS),
      );
    },
    [dismiss],
  );

  useEffect(() => {
    const stop = onNotice((notice) => {
      setToasts((list) => [notice, ...list.filter((t) => t.id !== notice.id)].slice(0, MAX_SHOWN));
      arm(notice.id);
    });
    const pending = timers.current;
    return () => {
      stop();
      pending.forEach(clearTimeout);
    };
  }, [arm]);

  const act = (notice: Notice, action: ToastAction) => {
    emit("toast-action", { action, notice });
    dismiss(notice.id);
  };

  return (
    <LazyMotion features={domAnimation} strict>
      <div className="pointer-events-none fixed right-4 top-[68px] z-50 flex w-[360px] max-w-[calc(100vw-2rem)] flex-col gap-2">
        <AnimatePresence initial={false}>
          {toasts.map((t) => (
            <m.div
              key={t.id}
              initial={{ opacity: 0, y: -10, scale: 0.98 }}
              animate={{ opacity: 1, y: 0, scale: 1 }}
              exit={{ opacity: 0, x: 24, transition: { duration: 0.16 } }}
              transition={{ type: "spring", stiffness: 420, damping: 34 }}
              className="pointer-events-auto"
            >
              <ToastCard
                toast={t}
                onAction={(a) => act(t, a)}
                onDismiss={() => dismiss(t.id)}
                onHold={(held) => (held ? clearTimeout(timers.current.get(t.id)) : arm(t.id))}
              />
            </m.div>
          ))}
        </AnimatePresence>
      </div>
    </LazyMotion>
  );
}
