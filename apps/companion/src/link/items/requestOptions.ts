// The answers a permission request offers, as the card's actions.
import type { ApprovalAction } from "../../ui/ApprovalCard";
import type { PermissionOption } from "../protocol/acpRecords";
import { asText } from "../protocol/toolContent";

const kindLabels: Readonly<Record<string, string>> = {
  allow_once: "Permitir",
  allow_always: "Permitir sempre",
  reject_once: "Recusar",
  reject_always: "Recusar sempre",
};

// Known kinds after every other one, in this order.
const kindRank: Readonly<Record<string, number>> = { allow_once: 1, allow_always: 2, reject_once: 3, reject_always: 4 };

const kindOf = (option: PermissionOption): string => (typeof option.kind === "string" ? option.kind : "");

export function optionLabel(option: PermissionOption): string {
  const id = asText(option.optionId);
  if (id === "allow-edits-session") return "Permitir edições nesta sessão";
  const kind = kindOf(option);
  return Object.hasOwn(kindLabels, kind) ? kindLabels[kind]! : id;
}

const rank = (option: PermissionOption) => {
  const kind = kindOf(option);
  return Object.hasOwn(kindRank, kind) ? kindRank[kind]! : 0;
};

// Array sort is stable, so options of one rank keep the agent's order.
export const orderOptions = (options: readonly PermissionOption[]): PermissionOption[] =>
  options.slice().sort((a, b) => rank(a) - rank(b));

export function optionTone(option: PermissionOption): ApprovalAction["kind"] {
  const kind = kindOf(option);
  if (kind === "allow_once") return "primary";
  return kind.startsWith("reject") ? "danger" : "secondary";
}

export const optionActions = (options: readonly PermissionOption[]): ApprovalAction[] =>
  orderOptions(options).map((option) => ({
    id: asText(option.optionId),
    label: optionLabel(option),
    kind: optionTone(option),
  }));
