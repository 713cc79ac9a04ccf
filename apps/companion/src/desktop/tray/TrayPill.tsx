import type { ReactNode } from "react";
import type { PillTone } from "./trayModel";

const TONES: Record<PillTone, string> = {
  neutral: "border-line bg-white/[0.04] text-soft",
  accent: "border-accent/25 bg-accent/[0.12] text-accent-bright",
  ok: "border-teal/25 bg-teal/[0.1] text-teal",
  danger: "border-danger/25 bg-danger/[0.1] text-danger",
};

// A small rounded label in one of four tones.
export function TrayPill({ tone = "neutral", children }: { tone?: PillTone; children: ReactNode }) {
  return (
    <span
      data-tone={tone}
      className={`inline-flex h-[20px] shrink-0 items-center whitespace-nowrap rounded-full border px-2 text-[11px] font-medium leading-none ${TONES[tone]}`}
    >
      {children}
    </span>
  );
}
