import { useEffect, useRef } from "react";

// A text area one row high that grows with its text up to a height, then scrolls.
export function useAutoGrow(text: string, maxHeight: number) {
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    const el = field.current;
    if (!el) return;
    el.style.height = "auto";
    el.style.height = `${Math.min(el.scrollHeight, maxHeight)}px`;
  }, [text, maxHeight]);
  return field;
}
