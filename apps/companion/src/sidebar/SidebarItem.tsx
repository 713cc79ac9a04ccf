import type { ReactNode } from "react";

// One row of the side list; the active one is the page shown.
export function SidebarItem({ active, onClick, children }: { active: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <li>
      <button
        type="button"
        className="sidebar-row"
        data-active={active || undefined}
        aria-current={active ? "page" : undefined}
        onClick={onClick}
      >
        {children}
      </button>
    </li>
  );
}
