import type { IconName } from "../ui/Icon";

export interface SettingsSection {
  id: string;
  label: string;
  hint: string;
  group: string;
  icon: IconName;
  badge?: string;
  keywords?: string[];
}

// The dialog's sections, in the order shown; the desktop one is always last.
export const SettingsSectionList: readonly SettingsSection[] = [
  {
    id: "conta",
    label: "Conta",
    hint: "O teu e-mail e a sessão",
    group: "Conta",
    icon: "user",
    keywords: ["email", "sair", "terminar sessão", "login"],
  },
  {
    id: "modelo",
    label: "Modelo",
    hint: "O modelo com que a equipa trabalha",
    group: "Preferências",
    icon: "sparks",
    keywords: ["ia", "llm", "inteligência artificial"],
  },
  {
    id: "notificacoes",
    label: "Notificações e sons",
    hint: "Avisos, não incomodar e volume",
    group: "Preferências",
    icon: "bell",
    keywords: ["alertas", "som", "volume", "silêncio", "máquinas", "aprovações"],
  },
  { id: "desktop", label: "App de desktop", hint: "Atalho, arranque e atualizações", group: "Esta app", icon: "monitor" },
];

export function availableSections(
  list: readonly SettingsSection[],
  { modelChoice, desktop }: { modelChoice: boolean; desktop: boolean },
) {
  return list.filter((s) => (s.id !== "modelo" || modelChoice) && (s.id !== "desktop" || desktop));
}

// Lower case without accents, so "notificacoes" finds "Notificações".
export const foldText = (text: string): string => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();

export function filterSections(list: readonly SettingsSection[], query: string): SettingsSection[] {
  const needle = foldText(query.trim());
  if (!needle) return [...list];
  return list.filter((s) => [s.label, s.hint, s.group, ...(s.keywords ?? [])].some((text) => foldText(text).includes(needle)));
}

// Sections by group, groups in the order they first appear.
export function groupSections(list: readonly SettingsSection[]): [string, SettingsSection[]][] {
  const groups = new Map<string, SettingsSection[]>();
  for (const s of list) groups.set(s.group, [...(groups.get(s.group) ?? []), s]);
  return [...groups];
}
