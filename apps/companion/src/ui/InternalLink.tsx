import type { ReactNode } from "react";
import { navigate } from "../lib/navigation";

// A link to another page of the client, followed without reloading.
export function InternalLink({ to, className = "", children }: { to: string; className?: string; children: ReactNode }) {
  return (
    <a
      href={to}
      className={`zel-link ${className}`}
      onClick={(e) => {
        if (e.metaKey || e.ctrlKey || e.shiftKey || e.button !== 0) return;
        e.preventDefault();
        navigate(to);
      }}
    >
      {children}
    </a>
  );
}
