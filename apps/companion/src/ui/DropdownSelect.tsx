import { useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { useEscapeLayer } from "./escapeLayers";
import { Icon } from "./Icon";

export interface DropdownOption {
  id: string;
  label: string;
}

interface Props {
  value: string;
  options: DropdownOption[];
  onChange: (id: string) => void;
  title: string;
  width?: string;
  trigger: ReactNode;
}

const LIST_ROOM = 280;
const EDGE = 8;

// A list box that opens above its trigger when there is no room below, never
// taller than the room on its side (a small window cannot show it beyond).
export function DropdownSelect({ value, options, onChange, title, width = "w-56", trigger }: Props) {
  const [open, setOpen] = useState(false);
  const [above, setAbove] = useState(false);
  const [room, setRoom] = useState(LIST_ROOM);
  const [active, setActive] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const listId = useId();

  useLayoutEffect(() => {
    if (!open || !button.current) return;
    const rect = button.current.getBoundingClientRect();
    const below = window.innerHeight - rect.bottom;
    const up = below < LIST_ROOM && rect.top > below;
    setAbove(up);
    setRoom(Math.min(LIST_ROOM, Math.max(0, (up ? rect.top : below) - EDGE)));
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", onDown);
    return () => document.removeEventListener("pointerdown", onDown);
  }, [open]);

  useEscapeLayer(root, () => setOpen(false), open);

  const show = () => {
    setActive(
      Math.max(
        0,
        options.findIndex((o) => o.id === value),
      ),
    );
    setOpen(true);
  };
  const choose = (id: string) => {
    setOpen(false);
    button.current?.focus();
    if (id !== value) onChange(id);
  };

  const onKey = (e: KeyboardEvent) => {
    if (!open) {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        show();
      }
      return;
    }
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      const step = e.key === "ArrowDown" ? 1 : -1;
      setActive((i) => (i + step + options.length) % Math.max(options.length, 1));
    } else if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      const option = options[active];
      if (option) choose(option.id);
    }
  };

  return (
    <div ref={root} className="relative" onKeyDown={onKey}>
      <button
        ref={button}
        type="button"
        role="combobox"
        className="dropdown-trigger"
        title={title}
        aria-label={title}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        onClick={() => (open ? setOpen(false) : show())}
      >
        {trigger}
        <Icon name="chevronDown" className="size-3.5 opacity-60" />
      </button>
      {open && (
        <ul
          id={listId}
          role="listbox"
          aria-label={title}
          className={`dropdown-list ${width} ${above ? "bottom-full mb-1.5" : "top-full mt-1.5"}`}
          style={{ maxHeight: room }}
        >
          {options.map((o, i) => (
            <li
              key={o.id}
              role="option"
              aria-selected={o.id === value}
              data-active={i === active || undefined}
              className="dropdown-option"
              onPointerEnter={() => setActive(i)}
              onClick={() => choose(o.id)}
            >
              <span className="truncate">{o.label}</span>
              {o.id === value && <Icon name="check" className="size-3.5 shrink-0 text-accent-bright" />}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
