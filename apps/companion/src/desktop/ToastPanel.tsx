import { useEffect, useRef, useState } from "react";
import type { Notice } from "../lib/notices";
import { onTokenDropped } from "../lib/token";
import { ToastCard } from "../ui/ToastCard";
import { onToast, toastHide, toastResize, trayAction } from "./desktopBridge";
import { toNotice, toastTrayAction } from "./toast/toastActions";
import { createToastStack, type ToastStack } from "./toast/toastStack";
import { useReportedHeight } from "./useReportedHeight";

// The toast window's page: the stack of toasts at the top right of the screen.
export function ToastPanel() {
  const [toasts, setToasts] = useState<readonly Notice[]>([]);
  const stack = useRef<ToastStack<Notice> | null>(null);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const s = createToastStack<Notice>(setToasts);
    stack.current = s;
    const stop = onToast((payload) => s.push(toNotice(payload)));
    // the account that signed out takes its toasts with it
    const stopSignOut = onTokenDropped(() => s.items().forEach((t) => s.remove(t.id)));
    return () => {
      stop();
      stopSignOut();
      s.dispose();
      stack.current = null;
    };
  }, []);

  // An empty stack hides the window (also once at start); any other count
  // sizes the window to the stack.
  const count = toasts.length;
  useEffect(() => {
    if (count === 0) toastHide();
  }, [count]);
  useReportedHeight(root, toastResize, { active: count > 0, key: count });

  if (count === 0) return null;
  return (
    <div ref={root} className="flex flex-col gap-2 p-2.5">
      {toasts.map((t) => (
        <div key={t.id} className="toast-in">
          <ToastCard
            toast={t}
            onAction={(action) => {
              const id = toastTrayAction(t, action);
              if (id) trayAction(id);
              stack.current?.remove(t.id);
            }}
            onDismiss={() => stack.current?.remove(t.id)}
            onHold={(held) => stack.current?.hold(t.id, held)}
          />
        </div>
      ))}
    </div>
  );
}
