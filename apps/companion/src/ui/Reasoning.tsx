import { useState } from "react";
import { Icon } from "./Icon";
import { ShimmerText } from "./ShimmerText";

// The agent's reasoning, folded to one line; while it streams the line shimmers.
export function Reasoning({ text, live = false }: { text: string; live?: boolean }) {
  const [open, setOpen] = useState(false);
  if (!text.trim()) return null;
  return (
    <div className="reasoning">
      <button type="button" className="tool-steps-summary" aria-expanded={open} onClick={() => setOpen(!open)}>
        <ShimmerText on={live} text={live ? "A pensar…" : "Raciocínio"} />
        <Icon name={open ? "chevronDown" : "chevronRight"} className="size-3.5 opacity-60" />
      </button>
      {open && <p className="reasoning-text">{text}</p>}
    </div>
  );
}
