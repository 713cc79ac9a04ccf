import type { ReactNode } from "react";

// A titled section of the panel, with an optional element at the title's right.
export function TraySection({ title, aside, children }: { title: string; aside?: ReactNode; children: ReactNode }) {
  return (
    <section aria-label={title} className="px-4 py-3 [&+&]:border-t [&+&]:border-line">
      <div className="mb-2 flex min-h-[20px] items-center justify-between gap-2">
        <h2 className="text-[11px] font-semibold uppercase tracking-[0.08em] text-muted">{title}</h2>
        {aside}
      </div>
      {children}
    </section>
  );
}

export const TrayEmpty = ({ children }: { children: ReactNode }) => <p className="text-[12.5px] text-faint">{children}</p>;

export const TrayMore = ({ count }: { count: number }) => <p className="mt-1 px-2 text-[12px] text-muted">… e mais {count}</p>;
