import type { ReactNode } from "react";

export function SettingRow({ label, value, action }: { label: ReactNode; value?: ReactNode; action?: ReactNode }) {
  return (
    <div className="flex min-h-12 items-center justify-between gap-4 py-2">
      <div className="min-w-0">
        <div className="text-[15px] text-fg">{label}</div>
        {typeof value === "string" ? <div className="truncate text-[13px] text-muted">{value}</div> : value}
      </div>
      {action !== undefined && <div className="shrink-0">{action}</div>}
    </div>
  );
}
