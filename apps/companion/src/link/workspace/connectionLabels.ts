import type { LinkStatus } from "../protocol/linkConnection";

export const connectionLabels: Record<LinkStatus, string> = {
  connecting: "A ligar…",
  online: "Ligada",
  offline: "Desligada",
  reconnecting: "A retomar a ligação…",
  closed: "Desligada",
};

// The status line's mark: steady when online, pulsing while a connection is tried.
export type ConnectionTone = "online" | "trying" | "off";

export const connectionTone = (status: LinkStatus): ConnectionTone =>
  status === "online" ? "online" : status === "connecting" || status === "reconnecting" ? "trying" : "off";
