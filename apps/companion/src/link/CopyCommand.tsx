import { useEffect, useRef, useState } from "react";
import { Icon } from "../ui/Icon";

export const COPIED_MS = 1500;

// A command to type in a terminal, with a button that copies it. A refused
// clipboard is not worth a word: the mark shows all the same.
export function CopyCommand({ text }: { text: string }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  const copy = () => {
    try {
      void navigator.clipboard?.writeText(text).catch(() => {});
    } catch {
      // no clipboard here
    }
    setCopied(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  return (
    <div className="flex min-w-0 items-center gap-2 rounded-[11px] border border-line bg-ink/60 py-1.5 pl-3.5 pr-1.5">
      <code className="min-w-0 flex-1 truncate font-mono text-[12.5px] text-fg" title={text}>
        {text}
      </code>
      <button
        type="button"
        onClick={copy}
        aria-label={`Copiar: ${text}`}
        className="inline-flex h-7 shrink-0 items-center gap-1.5 rounded-lg border border-line bg-white/[0.03] px-2.5 text-[12px] font-medium text-soft transition-colors hover:bg-white/[0.07] hover:text-fg"
      >
        <Icon name={copied ? "check" : "copy"} className={`size-3.5 ${copied ? "text-teal" : ""}`} />
        {copied ? "Copiado" : "Copiar"}
      </button>
    </div>
  );
}
