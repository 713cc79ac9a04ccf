// The rules by which the main window tells the shell about the team and
// raises toasts, kept apart from React so they can be checked as tables.
import { agentColorHex } from "../lib/agentColor";
import { approvalSummary, isQuestion, requesterName } from "../lib/approvalText";
import { parseBackground } from "../lib/jsonText";
import { replySummary } from "../lib/text";
import type { Approval, Bot } from "../lib/types";
import type { DesktopState, TeamMember } from "./bridge/types";

export type CountMap = Record<string, number>;
export type ActivityMap = Record<string, string>;

export interface SyncInputs {
  bots: Bot[];
  unread: CountMap;
  attention: number;
  activity: ActivityMap;
  approvals: Approval[];
}

export interface DesktopNotice {
  title: string;
  body: string;
  botId: string | null;
  meta: Record<string, unknown>;
}

// Colour and status go out as the service gave them: the shell, not the
// page, decides what it can read.
function member(bot: Bot, { unread, activity }: SyncInputs): TeamMember {
  return {
    id: bot.id,
    name: bot.name,
    state: bot.status === "paused" ? "paused" : (activity[bot.id] ?? "idle"),
    unread: unread[bot.id] ?? 0,
    background: parseBackground(bot)?.running.length ?? 0,
    color: bot.color,
    status: bot.status,
  };
}

// What the tray shows while nobody is signed in.
export const signedOutState: DesktopState = { unread: 0, attention: 0, team: [], approvals: [] };

export function desktopStateFor(inputs: SyncInputs): DesktopState {
  return {
    unread: Object.values(inputs.unread).reduce((sum, n) => sum + n, 0),
    attention: inputs.attention,
    team: inputs.bots.map((bot) => member(bot, inputs)),
    approvals: inputs.approvals.map((a) => ({ id: a.id, title: approvalSummary(a), question: isQuestion(a) })),
  };
}

export function approvalNotice(approval: Approval, bots: Bot[]): DesktopNotice {
  const question = isQuestion(approval);
  const requester = bots.find((b) => b.id === approval.requested_by);
  const meta: Record<string, unknown> = {
    kind: question ? "question" : "approval",
    approvalId: approval.id,
    seed: approval.requested_by ?? null,
  };
  if (requester) meta.color = agentColorHex(requester.color);
  return {
    title: `${requesterName(approval)} ${question ? "pergunta" : "pede aprovação"}`,
    body: approvalSummary(approval).replace(/^[^:]*:\s*/, ""),
    botId: approval.requested_by ?? null,
    meta,
  };
}

// One toast per agent whose unread count rose since the previous render.
export function replyNotices(bots: Bot[], previous: CountMap, current: CountMap): DesktopNotice[] {
  return bots
    .filter((bot) => (current[bot.id] ?? 0) > (previous[bot.id] ?? 0))
    .map((bot) => {
      const { title, body } = replySummary(bot.name, bot.last_message ?? "");
      return { title, body, botId: bot.id, meta: { kind: "message", seed: bot.id, color: agentColorHex(bot.color) } };
    });
}

// The approvals not seen before, which become known as they are returned.
export function takeNew(known: Set<string>, approvals: Approval[]): Approval[] {
  const fresh = approvals.filter((a) => !known.has(a.id));
  for (const a of fresh) known.add(a.id);
  return fresh;
}
