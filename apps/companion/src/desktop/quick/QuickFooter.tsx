import { effortLevels, type Effort, type ModelPrefs } from "../../lib/prefs";
import type { ModelInfo } from "../../lib/types";

interface Props {
  models: ModelInfo[];
  prefs: ModelPrefs;
  shortcut: string;
  onChoose: (partial: Partial<ModelPrefs>) => void;
}

const select =
  "h-7 max-w-[170px] cursor-pointer rounded-lg border border-line bg-white/[0.03] px-2 text-[12px] text-soft outline-none transition-colors hover:bg-white/[0.06] focus:border-accent/50";

// The model and reasoning effort, shared with the main window's composer.
export function QuickFooter({ models, prefs, shortcut, onChoose }: Props) {
  return (
    <footer className="flex items-center gap-2 border-t border-line px-4 py-2">
      <select aria-label="Modelo" value={prefs.model} onChange={(e) => onChoose({ model: e.target.value })} className={select}>
        <option value="">Modelo automático</option>
        {models.map((m) => (
          <option key={m.id} value={m.id}>
            {m.name}
          </option>
        ))}
      </select>
      <select
        aria-label="Esforço de raciocínio"
        value={prefs.effort}
        onChange={(e) => onChoose({ effort: e.target.value as Effort })}
        className={select}
      >
        {effortLevels.map((l) => (
          <option key={l.id} value={l.id}>
            Raciocínio {l.label.toLowerCase()}
          </option>
        ))}
      </select>
      <span className="zel-caption ml-auto truncate text-[11.5px]">
        Enter envia · Tab muda de Zel · Esc fecha{shortcut ? ` · ${shortcut}` : ""}
      </span>
    </footer>
  );
}
