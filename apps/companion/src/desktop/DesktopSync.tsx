import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { api } from "../lib/api";
import { ApiError } from "../lib/apiError";
import { on } from "../lib/bus";
import { pageHasFocus } from "../lib/notices";
import { canNotify } from "../lib/notifyPrefs";
import { isRecord } from "../lib/isRecord";
import type { Approval, Bot } from "../lib/types";
import { notifyDesktop, pushDesktopState, toastHide } from "./bridge/commands";
import { onTrayAction, onUpdate, onWindowVisible } from "./bridge/events";
import { isDesktop } from "./bridge/host";
import { type UpdateInfo } from "./bridge/types";
import {
  approvalNotice,
  desktopStateFor,
  replyNotices,
  signedOutState,
  takeNew,
  type ActivityMap,
  type CountMap,
  type DesktopNotice,
} from "./desktopState";
import { expectScreen } from "./mainDrawn";
import { tellListsChanged } from "./quick/listsChanged";
import { UpdateBanner } from "./UpdateBanner";

export const APPROVALS_POLL_MS = 30_000;

export interface DesktopSyncProps {
  bots: Bot[];
  unread: CountMap;
  attention: number;
  activity: ActivityMap;
  onOpenBot: (botId: string) => void;
  onOpenOperations: () => void;
  onOpenSettings: () => void;
}

// Toasts only while the user is not looking at the main window.
const mayNotify = (windowShown: boolean) => (!windowShown || !pageHasFocus()) && canNotify();
const raise = (n: DesktopNotice) => notifyDesktop(n.title, n.body, n.botId, n.meta);
const pending = (list: unknown[]): Approval[] =>
  list.filter((a): a is Approval => isRecord(a) && typeof a.id === "string" && a.status === "pending");

// Nobody signed in: the tray holds no one's team or approvals, and the toasts
// of the account that left go (the toast page empties its stack as the
// sign-in token goes).
export function clearDesktop(): void {
  pushDesktopState(signedOutState);
  toastHide();
}

// The main window's link to the shell: the tray's state after every render,
// the waiting approvals, toasts while the user looks elsewhere, the tray's
// requests, the idle mark and the update banner. Outside the desktop it does nothing.
export function DesktopSync(props: DesktopSyncProps) {
  const { bots, unread, attention, activity } = props;
  const desktop = isDesktop();
  const [approvals, setApprovals] = useState<Approval[] | null>(null);
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  const latest = useRef(props);
  const visible = useRef(true);
  const known = useRef<Set<string> | null>(null);
  const previousUnread = useRef<CountMap | null>(null);

  useLayoutEffect(() => {
    latest.current = props;
  });

  // Idle mark: a hidden window pauses every animation.
  useEffect(() => {
    if (!desktop) return;
    const root = document.documentElement;
    const stop = onWindowVisible((shown) => {
      visible.current = shown;
      if (shown) root.removeAttribute("data-idle");
      else root.setAttribute("data-idle", "");
    });
    return () => {
      stop();
      root.removeAttribute("data-idle");
    };
  }, [desktop]);

  // Approvals poll, started afresh whenever the attention count moves.
  useEffect(() => {
    if (!desktop) return;
    let live = true;
    const load = () =>
      api.osPending().then(
        (body) => {
          if (live) setApprovals(pending(Array.isArray(body.approvals) ? body.approvals : []));
        },
        () => undefined,
      );
    void load();
    const timer = setInterval(() => {
      if (visible.current) void load();
    }, APPROVALS_POLL_MS);
    const stopVisible = onWindowVisible((shown) => {
      if (shown) void load();
    });
    const stopOs = on("os", () => void load());
    return () => {
      live = false;
      clearInterval(timer);
      stopVisible();
      stopOs();
    };
  }, [desktop, attention]);

  useEffect(() => {
    if (desktop) pushDesktopState(desktopStateFor({ bots, unread, attention, activity, approvals: approvals ?? [] }));
  }, [desktop, bots, unread, attention, activity, approvals]);

  useEffect(() => {
    if (desktop) tellListsChanged();
  }, [desktop, bots]);

  // The first list is the baseline; later ones toast what is new.
  useEffect(() => {
    if (!desktop || approvals === null) return;
    if (known.current === null) {
      known.current = new Set(approvals.map((a) => a.id));
      return;
    }
    const fresh = takeNew(known.current, approvals);
    if (fresh.length > 0 && mayNotify(visible.current)) for (const a of fresh) raise(approvalNotice(a, latest.current.bots));
  }, [desktop, approvals]);

  useEffect(() => {
    if (!desktop) return;
    const previous = previousUnread.current;
    previousUnread.current = unread;
    if (previous !== null && mayNotify(visible.current)) replyNotices(bots, previous, unread).forEach(raise);
  }, [desktop, bots, unread]);

  useEffect(() => {
    if (!desktop) return;
    let live = true;
    const decide = (id: string, decision: "approve" | "reject") =>
      api.osOp("decide_approval", { id, decision }).then(
        () => {
          if (live) setApprovals((list) => list && list.filter((a) => a.id !== id));
        },
        (error: unknown) =>
          notifyDesktop("Não foi possível decidir", error instanceof ApiError ? error.message : "Abre a app e tenta de novo."),
      );
    const stop = onTrayAction((event) => {
      if (!isRecord(event) || typeof event.id !== "string") return;
      const { onOpenBot, onOpenOperations, onOpenSettings } = latest.current;
      // The shell sends the action before the show, so the window's first frame is this screen.
      switch (event.action) {
        case "bot":
          expectScreen(`bot:${event.id}`);
          return onOpenBot(event.id);
        case "approval-open":
        case "team":
          expectScreen("operations");
          return onOpenOperations();
        case "settings":
          expectScreen("settings");
          return onOpenSettings();
        case "approve":
        case "reject":
          return void decide(event.id, event.action);
      }
    });
    return () => {
      live = false;
      stop();
    };
  }, [desktop]);

  useEffect(() => {
    if (!desktop) return;
    return onUpdate((info) => {
      if (isRecord(info) && typeof info.version === "string") setUpdate(info);
    });
  }, [desktop]);

  return update ? <UpdateBanner key={update.version} update={update} onLater={() => setUpdate(null)} /> : null;
}
