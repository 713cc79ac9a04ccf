import { isRecord } from "./isRecord";
import { readJson, writeJson } from "./storage";

export type Effort = "low" | "medium" | "high";

export interface ModelPrefs {
  model: string;
  effort: Effort;
}

const V3 = "kalvo_prefs_v3";
const V2 = "kalvo_prefs_v2";

export const effortLevels: ReadonlyArray<{ id: Effort; label: string; hint: string }> = [
  { id: "low", label: "Baixo", hint: "Respostas rápidas, pouco raciocínio." },
  { id: "medium", label: "Médio", hint: "O equilíbrio entre rapidez e cuidado." },
  { id: "high", label: "Alto", hint: "Pensa mais antes de responder." },
];

const defaults = (): ModelPrefs => ({ model: "", effort: "medium" });

function clean(value: unknown): ModelPrefs {
  const prefs = defaults();
  if (!isRecord(value)) return prefs;
  if (typeof value.model === "string") prefs.model = value.model;
  if (effortLevels.some((l) => l.id === value.effort)) prefs.effort = value.effort as Effort;
  return prefs;
}

export function readModelPrefs(): ModelPrefs {
  const v3 = readJson<unknown>(V3, null);
  if (v3 !== null) return clean(v3);
  return clean(readJson<unknown>(V2, null));
}

export function writeModelPrefs(partial: Partial<ModelPrefs>): ModelPrefs {
  const next = clean({ ...readModelPrefs(), ...partial });
  writeJson(V3, next);
  return next;
}
