import type { LinkStatus } from "../linkConnection";

export const connectionLabels: Record<LinkStatus, string> = {
  connecting: "A ligar…",
  online: "Ligada",
  offline: "Desligada",
  reconnecting: "A retomar a ligação…",
  closed: "Desligada",
};
