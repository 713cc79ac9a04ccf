import type { LinkRequest } from "../protocol/acpRecords";

// Requests waiting for sessions other than the open one, or for no session.
export const otherRequests = (requests: readonly LinkRequest[], openId: string | null): LinkRequest[] =>
  requests.filter((r) => r.sessionId === null || r.sessionId !== openId);

export const otherRequestsText = (count: number): string =>
  count === 1 ? "Outra sessão está à espera da tua aprovação." : `${count} pedidos à espera de aprovação noutras sessões.`;
