import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { afterPaint, whenDrawn } from "../lib/frame";
import type { Notice } from "../lib/notices";
import { onTokenDropped } from "../lib/token";
import { ToastCard } from "../ui/ToastCard";
import { toastDrawn, toastHide, toastResize, trayAction } from "./bridge/commands";
import { onToast } from "./bridge/events";
import { toNotice, toastTrayAction } from "./toast/toastActions";
import { createToastStack, type ToastStack } from "./toast/toastStack";
import { useReportedHeight } from "./useReportedHeight";

const TALLEST = 560; // the shell's limit for the window's height

// The toast window's page: the stack of toasts at the top right of the screen.
export function ToastPanel() {
  const [toasts, setToasts] = useState<readonly Notice[]>([]);
  const stack = useRef<ToastStack<Notice> | null>(null);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const s = createToastStack<Notice>(setToasts);
    stack.current = s;
    // The start-up hide goes before the listener: the shell shows the window only once this
    // page has taken a toast and sized the window for it, so this hide never lands after.
    toastHide();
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

  // The last removal hides the window; any other count sizes the window to the stack.
  const count = toasts.length;
  const hadToasts = useRef(false);
  useEffect(() => {
    // Once the empty page is drawn: a window hidden before holds the last card, and the next
    // toast would show it for a moment.
    if (count === 0 && hadToasts.current)
      afterPaint(() => {
        if (stack.current?.items().length === 0) toastHide();
      });
    hadToasts.current = count > 0;
  }, [count]);
  useReportedHeight(root, toastResize, { active: count > 0, key: count });
  // The shell shows a hidden window see-through, since its view first puts up the last frame it
  // drew; it turns opaque once the new toast is drawn at the window's new height.
  const newest = toasts[0]?.id;
  useLayoutEffect(() => {
    const el = root.current;
    if (newest === undefined || !el) return;
    return whenDrawn(toastDrawn, () => window.innerHeight >= Math.min(el.offsetHeight, TALLEST));
  }, [newest]);

  if (count === 0) return null;
  return (
    <div ref={root} className="flex flex-col gap-2 p-2.5">
      {toasts.map((t) => (
        <div key={t.id}>
          <ToastCard
            framed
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
