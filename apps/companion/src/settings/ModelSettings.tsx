import type { ModelInfo } from "../lib/types";
import { Card, CardTitle } from "../ui/Card";

interface Props {
  current: string | null;
  models: ModelInfo[];
  saving: boolean;
  onSetModel: (modelId: string) => void;
}

// The account's model; the empty id lets the service choose.
export function ModelSettings({ current, models, saving, onSetModel }: Props) {
  const options = [{ id: "", name: "Automático", company: "O serviço escolhe o melhor para cada pedido." }, ...models];
  return (
    <Card>
      <CardTitle>Modelo</CardTitle>
      <div role="radiogroup" aria-label="Modelo" className="flex flex-col gap-1">
        {options.map((m) => {
          const checked = (current ?? "") === m.id;
          return (
            <button
              key={m.id}
              type="button"
              role="radio"
              aria-checked={checked}
              disabled={saving}
              onClick={() => !checked && onSetModel(m.id)}
              className={`flex items-center justify-between rounded-xl border px-3 py-2.5 text-left transition-colors disabled:opacity-60 ${checked ? "border-accent/60 bg-accent/10" : "border-line hover:bg-white/[0.03]"}`}
            >
              <span>
                <span className="block text-[14px] text-fg">{m.name}</span>
                {m.company && <span className="zel-caption block">{m.company}</span>}
              </span>
              {checked && <span className="zel-caption">{saving ? "A guardar…" : "Em uso"}</span>}
            </button>
          );
        })}
      </div>
    </Card>
  );
}
