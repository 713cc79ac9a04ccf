import { effortLevels, type Effort, type ModelPrefs } from "../../lib/prefs";
import type { ModelInfo } from "../../lib/types";
import { DropdownSelect } from "../../ui/DropdownSelect";

interface Props {
  models: ModelInfo[];
  prefs: ModelPrefs;
  shortcut: string;
  onChoose: (partial: Partial<ModelPrefs>) => void;
}

const effortOptions = effortLevels.map((l) => ({ id: l.id, label: `Raciocínio ${l.label.toLowerCase()}` }));

// The model and reasoning effort, shared with the main window's composer.
export function QuickFooter({ models, prefs, shortcut, onChoose }: Props) {
  const modelOptions = [{ id: "", label: "Modelo automático" }, ...models.map((m) => ({ id: m.id, label: m.name }))];
  const labelOf = (options: { id: string; label: string }[], id: string) =>
    (options.find((o) => o.id === id) ?? options[0])?.label;
  return (
    <footer className="flex items-center gap-1 border-t border-line px-3 py-1.5">
      <DropdownSelect
        value={prefs.model}
        options={modelOptions}
        onChange={(id) => onChoose({ model: id })}
        title="Modelo"
        width="w-60"
        trigger={<span className="max-w-[150px] truncate">{labelOf(modelOptions, prefs.model)}</span>}
      />
      <DropdownSelect
        value={prefs.effort}
        options={effortOptions}
        onChange={(id) => onChoose({ effort: id as Effort })}
        title="Esforço de raciocínio"
        width="w-48"
        trigger={<span>{labelOf(effortOptions, prefs.effort)}</span>}
      />
      <span className="zel-caption ml-auto truncate pl-2 text-[11.5px]">
        Enter envia · Tab muda de Zel · Esc fecha{shortcut ? ` · ${shortcut}` : ""}
      </span>
    </footer>
  );
}
