import type { AvailableCommand, PermissionOption, SessionModeState } from "@agentclientprotocol/sdk";
import type { Update } from "./updates.js";

/** The model choice as this system reads it from `session/new` and `session/load`. */
export type SessionModelState = {
  availableModels: { modelId: string; name: string }[];
  currentModelId: string;
};

export const MODELS = [
  { modelId: "kalvo-rapido", name: "Kalvo Rápido" },
  { modelId: "kalvo-pro", name: "Kalvo Pro" },
];

/** `automatico` applies edits without asking. */
export const MODES = [
  { id: "normal", name: "Normal", description: "Pede autorização antes de editar" },
  { id: "planear", name: "Planear", description: "Planeia antes de agir" },
  { id: "automatico", name: "Automático", description: "Edita sem pedir autorização" },
];

export const DEFAULT_MODEL = MODELS[0].modelId;
export const DEFAULT_MODE = MODES[0].id;

export const COMMANDS: AvailableCommand[] = [
  { name: "rever", description: "Rever as alterações por fazer" },
  { name: "testes", description: "Correr os testes do projeto" },
  { name: "plano", description: "Mostrar o plano atual" },
];

export const isModel = (id: string) => MODELS.some((m) => m.modelId === id);
export const isMode = (id: string) => MODES.some((m) => m.id === id);

export function modelState(currentModelId: string): SessionModelState {
  return { availableModels: MODELS, currentModelId };
}

export function modeState(currentModeId: string): SessionModeState {
  return { availableModes: MODES, currentModeId };
}

export const PERMISSION_OPTIONS: PermissionOption[] = [
  { optionId: "permitir", name: "Permitir", kind: "allow_once" },
  { optionId: "permitir-sempre", name: "Permitir sempre", kind: "allow_always" },
  { optionId: "recusar", name: "Recusar", kind: "reject_once" },
];

export type Choice = "model" | "mode";

/** What `session/set_model` and `session/set_mode` change, and the update that confirms it. */
export const CHOICES = {
  model: {
    valid: isModel,
    field: "modelId",
    label: "modelo",
    update: (id: string): Update => ({ sessionUpdate: "model_changed", model_id: id }),
  },
  mode: {
    valid: isMode,
    field: "modeId",
    label: "modo",
    update: (id: string): Update => ({ sessionUpdate: "current_mode_update", currentModeId: id }),
  },
} as const;
