import { useEffect, useRef, useState, type RefObject } from "react";
import { shownName } from "../../lib/text";
import { folderName } from "../folderName";

interface Props {
  folders: string[];
  // presses inside this element (the picker's own trigger) do not close it
  anchor: RefObject<HTMLElement | null>;
  onChoose: (folder: string) => void;
  onClose: () => void;
}

// The pop-over that asks in which folder a new session works.
export function NewSessionPicker({ folders, anchor, onChoose, onClose }: Props) {
  const [other, setOther] = useState("");
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onDown = (e: PointerEvent) => {
      const target = e.target as Node;
      if (!root.current?.contains(target) && !anchor.current?.contains(target)) onClose();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || e.defaultPrevented) return;
      // taken here, so the same press does not also stop a running turn
      e.preventDefault();
      onClose();
    };
    document.addEventListener("pointerdown", onDown);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("pointerdown", onDown);
      document.removeEventListener("keydown", onKey);
    };
  }, [anchor, onClose]);

  useEffect(() => {
    root.current?.querySelector<HTMLElement>("button, input")?.focus();
  }, []);

  return (
    <div ref={root} role="dialog" aria-label="Pasta da nova sessão" className="link-popover right-0 top-full mt-2 w-80">
      <p className="zel-caption px-2 pb-1.5 pt-1">Em que pasta trabalha o agente?</p>
      {folders.length > 0 && (
        <ul className="mb-1">
          {folders.map((folder) => (
            <li key={folder}>
              <button type="button" className="link-popover-row" onClick={() => onChoose(folder)}>
                <span className="truncate text-[13px] text-fg">{folderName(folder) || shownName(folder)}</span>
                <span className="truncate text-[11.5px] text-muted">{shownName(folder)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <form
        className="border-t border-line px-2 pb-1 pt-2.5"
        onSubmit={(e) => {
          e.preventDefault();
          if (other.trim()) onChoose(other.trim());
        }}
      >
        <label className="zel-label" htmlFor="link-other-folder">
          Outra pasta
        </label>
        <div className="flex gap-2">
          <input
            id="link-other-folder"
            className="zel-field h-9 text-[13px]"
            placeholder="/caminho/na/máquina"
            value={other}
            onChange={(e) => setOther(e.target.value)}
          />
          <button type="submit" className="zel-btn-quiet h-9 shrink-0" disabled={!other.trim()}>
            Abrir
          </button>
        </div>
      </form>
    </div>
  );
}
