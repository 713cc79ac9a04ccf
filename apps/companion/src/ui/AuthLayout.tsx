import type { ReactNode } from "react";
import { Lockup } from "../identity/Lockup";

// The full-screen layout of the sign-in pages: a quiet dark field with a
// faint glow, the lockup, and one card.
export function AuthLayout({ title, lead, children }: { title: ReactNode; lead?: ReactNode; children: ReactNode }) {
  return (
    <main className="relative flex min-h-dvh flex-col items-center justify-center overflow-hidden px-5 py-12">
      <div aria-hidden="true" className="pointer-events-none absolute inset-0">
        <div
          className="absolute left-1/2 top-[-22%] h-[620px] w-[900px] -translate-x-1/2 rounded-full opacity-70 blur-3xl"
          style={{
            background: "radial-gradient(closest-side, rgb(122 108 255 / 0.22), rgb(79 141 255 / 0.08) 55%, transparent)",
          }}
        />
        <div
          className="absolute inset-0 opacity-[0.35]"
          style={{
            backgroundImage:
              "linear-gradient(rgb(255 255 255 / 0.035) 1px, transparent 1px), linear-gradient(90deg, rgb(255 255 255 / 0.035) 1px, transparent 1px)",
            backgroundSize: "56px 56px",
            maskImage: "radial-gradient(ellipse 70% 55% at 50% 30%, #000 20%, transparent 75%)",
            WebkitMaskImage: "radial-gradient(ellipse 70% 55% at 50% 30%, #000 20%, transparent 75%)",
          }}
        />
      </div>
      <div className="relative w-full max-w-[400px]">
        <div className="mb-9 flex justify-center">
          <Lockup />
        </div>
        <div className="zel-card px-7 pb-7 pt-8">
          <h1 className="text-[21px] font-semibold tracking-[-0.01em] text-fg">{title}</h1>
          {lead && <p className="mt-1.5 text-[13.5px] leading-relaxed text-muted">{lead}</p>}
          <div className="mt-6">{children}</div>
        </div>
        <p className="zel-caption mt-6 text-center">A tua equipa de Zels, sempre por perto.</p>
      </div>
    </main>
  );
}
