import type { Approval } from "../src/lib/types";

// A pending decision asked by Rita (b1); tests change what they look at.
export const approval = (id: string, extra: Partial<Approval> = {}): Approval => ({
  id,
  status: "pending",
  entity_type: "email_send",
  reason: "Enviar a newsletter",
  requested_by: "b1",
  requested_by_name: "Rita",
  created_at: 1,
  ...extra,
});
