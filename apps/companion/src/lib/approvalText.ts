import { parseJsonText } from "./jsonText";
import { isRecord } from "./isRecord";
import { plainSummary } from "./text";
import type { Approval } from "./types";

export const UNKNOWN_REQUESTER = "Um Zel";

export const requesterName = (approval: Pick<Approval, "requested_by_name">): string =>
  approval.requested_by_name || UNKNOWN_REQUESTER;

export const isQuestion = (approval: Pick<Approval, "entity_type">): boolean => approval.entity_type === "question";

// What is asked: a question's own words when its payload has them, else the
// reason the agent gave.
export function approvalAsk(approval: Approval): string {
  if (isQuestion(approval)) {
    const payload = parseJsonText<unknown>(approval.payload ?? "{}", {});
    if (isRecord(payload) && typeof payload.question === "string" && payload.question) return payload.question;
  }
  return approval.reason ?? "";
}

export const approvalLine = (approval: Approval): string => `${requesterName(approval)}: ${approvalAsk(approval)}`;

export const approvalSummary = (approval: Approval): string => plainSummary(approvalLine(approval), 200);
