import type { ReactNode } from "react";

export interface ApprovalAction {
  id: string;
  label: string;
  kind: "primary" | "secondary" | "danger";
}

interface Props {
  title: string;
  // the card's accessible name, when it should be shorter than the title
  label?: string;
  description?: ReactNode;
  meta?: ReactNode;
  children?: ReactNode;
  status?: string;
  actions?: ApprovalAction[];
  onAction?: (id: string) => void;
  className?: string;
}

const statusLabels: Record<string, string> = {
  pending: "À tua espera",
  approved: "Aprovado",
  rejected: "Recusado",
};

const buttonClass: Record<ApprovalAction["kind"], string> = {
  primary: "zel-btn-primary h-8 px-3 text-[12.5px]",
  secondary: "zel-btn-quiet h-8 text-[12.5px]",
  danger: "zel-btn-quiet h-8 text-[12.5px] text-[#ffc2c7] hover:border-[rgb(255_107_120/0.4)] hover:text-[#ffd9dc]",
};

// The decision card of an approval: what is asked, its body, and the choices.
export function ApprovalCard({
  title,
  label = title,
  description,
  meta,
  children,
  status = "pending",
  actions = [],
  onAction,
  className = "",
}: Props) {
  return (
    <section className={`zel-card approval-card p-4 ${className}`} aria-label={label}>
      <header className="flex items-start justify-between gap-3">
        <h2 className="text-[13.5px] font-semibold leading-snug text-fg">{title}</h2>
        <span className={`approval-badge approval-badge-${status}`}>{statusLabels[status] ?? status}</span>
      </header>
      {description && <div className="mt-1.5 text-[13px] leading-relaxed text-soft">{description}</div>}
      {children && <div className="mt-3">{children}</div>}
      {actions.length > 0 && (
        <div className="mt-3.5 flex flex-wrap justify-end gap-2">
          {actions.map((a) => (
            <button key={a.id} type="button" className={buttonClass[a.kind]} onClick={() => onAction?.(a.id)}>
              {a.label}
            </button>
          ))}
        </div>
      )}
      {meta && <p className="zel-caption mt-2.5">{meta}</p>}
    </section>
  );
}
