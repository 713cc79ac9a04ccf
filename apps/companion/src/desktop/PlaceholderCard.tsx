import { Lockup } from "../identity/Lockup";

// What a small desktop window shows until its own page is built.
export function PlaceholderCard({ label, className = "" }: { label: string; className?: string }) {
  return (
    <div className="p-2">
      <div
        className={`zel-card flex flex-col items-start gap-3 p-5 ${className}`}
        style={{ background: "rgb(15 16 21 / 0.94)", boxShadow: "var(--shadow-float)" }}
      >
        <Lockup size="sm" />
        <div>
          <p className="text-[14px] font-medium text-fg">{label}</p>
          <p className="zel-caption">Em breve.</p>
        </div>
      </div>
    </div>
  );
}
