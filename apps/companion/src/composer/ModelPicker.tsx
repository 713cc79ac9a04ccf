import { useEffect, useState } from "react";
import { api } from "../lib/api";
import { effortLevels, readModelPrefs, writeModelPrefs, type Effort, type ModelPrefs } from "../lib/prefs";
import type { ModelInfo } from "../lib/types";
import { DropdownSelect } from "../ui/DropdownSelect";

let models: Promise<ModelInfo[]> | null = null;
export const loadModels = () => (models ??= api.listModels().catch(() => ((models = null), [])));

// The model and effort of the next messages, shared with the other windows
// through the stored preferences.
export function ModelPicker({ modelChoice }: { modelChoice: boolean }) {
  const [prefs, setPrefs] = useState(readModelPrefs);
  const [list, setList] = useState<ModelInfo[]>([]);

  useEffect(() => {
    if (!modelChoice) return;
    let live = true;
    void loadModels().then((found) => live && setList(found));
    return () => {
      live = false;
    };
  }, [modelChoice]);

  const save = (partial: Partial<ModelPrefs>) => setPrefs(writeModelPrefs(partial));
  const modelOptions = [{ id: "", label: "Automático" }, ...list.map((m) => ({ id: m.id, label: m.name }))];
  const modelName = modelOptions.find((o) => o.id === prefs.model)?.label ?? "Automático";
  const effort = effortLevels.find((l) => l.id === prefs.effort) ?? effortLevels[1]!;

  return (
    <div className="flex items-center gap-1">
      {modelChoice && (
        <DropdownSelect
          value={prefs.model}
          options={modelOptions}
          onChange={(id) => save({ model: id })}
          title="Modelo"
          width="w-64"
          trigger={<span className="max-w-[10rem] truncate">{modelName}</span>}
        />
      )}
      <DropdownSelect
        value={prefs.effort}
        options={effortLevels.map((l) => ({ id: l.id, label: `${l.label} · ${l.hint}` }))}
        onChange={(id) => save({ effort: id as Effort })}
        title="Esforço"
        width="w-72"
        trigger={<span>Esforço: {effort.label}</span>}
      />
    </div>
  );
}
