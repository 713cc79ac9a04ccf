// The arithmetic of a long log drawn from its end: how much is hidden above,
// when scrolling asks for more, and when the log follows its end.
export const NEAR_TOP = 240;
export const NEAR_END = 80;

export const hiddenCount = (total: number, shown: number): number => Math.max(0, total - shown);

// Scrolled to less than NEAR_TOP px from the top while something is hidden.
export const wantsOlder = (scrollTop: number, hidden: number): boolean => hidden > 0 && scrollTop < NEAR_TOP;

export const nearEnd = (el: { scrollHeight: number; scrollTop: number; clientHeight: number }): boolean =>
  el.scrollHeight - el.scrollTop - el.clientHeight <= NEAR_END;

// How many of a window's entries to draw now: all it should hold, unless that is
// more than a slice beyond what is drawn; then a slice more, and the rest in later frames.
export const drawnCount = (want: number, drawn: number, slice: number): number => (want - drawn > slice ? drawn + slice : want);

// Content drawn above the view pushes it down by its height: adding that to
// the scroll position keeps in place what the user sees.
export const anchoredScrollTop = (scrollTop: number, heightBefore: number, heightAfter: number): number =>
  scrollTop + heightAfter - heightBefore;
