// What the page for connecting a machine asks the user to run, and its rules.
import { installerUrl } from "../lib/config";

export interface SetupStep {
  title: string;
  command: string;
  note: string;
}

export const installerCommand = (url: string = installerUrl) => `curl -fsSL ${url} | bash`;

export const setupSteps: readonly SetupStep[] = [
  { title: "Instala o Kalvo no computador", command: installerCommand(), note: "Se já o tens, passa ao passo seguinte." },
  { title: "Inicia sessão", command: "kalvo login", note: "Abre esta app para aprovares o computador." },
  {
    title: "Liga a máquina",
    command: "kalvo link",
    note: "Corre-o na pasta do projecto. Enquanto estiver aberto, a máquina aparece aqui.",
  },
];

// Whether the hub itself lists any machine (this computer's own entry, put in
// front of the list in the desktop, does not count).
export const hasDevices = (hubList: readonly unknown[] | null | undefined): boolean => (hubList?.length ?? 0) > 0;

export const waitingLine = (anyDevice: boolean) => (anyDevice ? "À espera de outra máquina…" : "À espera da primeira máquina…");

// Each new machine list against the ids of the one before: while the selection
// is "setup", the first machine that was not listed before is selected. The
// first list only sets the baseline (previous null).
export function newlyListed(
  previous: ReadonlySet<string> | null,
  list: readonly { id: string }[],
  selection: string | null,
): { ids: Set<string>; select: string | null } {
  const ids = new Set(list.map((d) => d.id));
  if (previous === null || selection !== "setup") return { ids, select: null };
  const fresh = list.find((d) => d.id !== "" && !previous.has(d.id));
  return { ids, select: fresh ? fresh.id : null };
}
