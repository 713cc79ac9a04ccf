import { useEffect, useRef } from "react";

// A text area one row high (or `minHeight`) that grows with its text up to a height, then scrolls.
// `remount` names a remount of the area, which starts it at its first height again.
export function useAutoGrow(text: string, maxHeight: number, minHeight = 0, remount: unknown = null) {
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    const el = field.current;
    if (!el) return;
    el.style.height = minHeight > 0 ? "0px" : "auto";
    el.style.height = `${Math.min(maxHeight, Math.max(minHeight, el.scrollHeight))}px`;
  }, [text, maxHeight, minHeight, remount]);
  return field;
}
