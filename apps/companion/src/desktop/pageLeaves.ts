import { afterPresented, type FrameScheduler } from "../lib/frame";

export interface PageLeaves {
  // A show's event came: answers false when it is the show a pending leave was asked in, which
  // the page then leaves as it is.
  shown(show: number | null): boolean;
  // The page, already emptied, asks for its window's hide once that is drawn.
  leave(): void;
}

// Matches a small page's hides with the shell's shows. A key reaches the page only while its
// window is shown, but may come before that show's event does (a page just loaded hears of its
// first show late): a leave asked before the page knew of any show belongs to the show whose
// event comes next, and only a later show voids it.
export function pageLeaves(hide: (show: number | null) => void, schedule: FrameScheduler = afterPresented): PageLeaves {
  let last: number | null = null;
  let pending: { show: number | null } | null = null;
  return {
    shown(show) {
      last = show;
      if (pending?.show === null && show !== null) {
        pending.show = show;
        return false;
      }
      pending = null;
      return true;
    },
    leave() {
      const asked = { show: last };
      pending = asked;
      schedule(() => {
        if (pending !== asked) return; // shown again meanwhile
        pending = null;
        hide(asked.show);
      });
    },
  };
}
