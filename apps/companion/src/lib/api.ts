import { ApiError } from "./apiError";
import { apiBaseUrl } from "./config";
import { authHeaders, errorFromResponse, request } from "./request";
import { followRun, streamMessage } from "./runStream";
import { isRecord } from "./isRecord";
import type { Approval, Attachment, Bot, Message, ModelInfo, OsOverview, Session, Tenant, TenantUsage, User } from "./types";

export const MAX_UPLOAD_BYTES = 26_214_400;

const json = (body: unknown): RequestInit => ({ method: "POST", body: JSON.stringify(body) });
const bot = (id: string) => `/bots/${encodeURIComponent(id)}`;

interface RawModel {
  id: string;
  name?: string;
  display_name?: string;
  company?: string;
  context?: number;
  reasoning?: boolean;
  type?: string;
}

export function toModelInfo(raw: RawModel): ModelInfo {
  return {
    id: raw.id,
    name: raw.display_name || raw.name || raw.id,
    company: raw.company,
    context: raw.context,
    reasoning: raw.reasoning,
  };
}

function timeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
  } catch {
    return "UTC";
  }
}

async function uploadFile(botId: string, file: File): Promise<Attachment> {
  if (file.size > MAX_UPLOAD_BYTES) throw new ApiError(413, `${file.name} é maior do que 25 MB`);
  const headers = authHeaders({
    "content-type": file.type || "application/octet-stream",
    "x-file-name": encodeURIComponent(file.name),
  });
  const res = await fetch(`${apiBaseUrl}${bot(botId)}/files`, { method: "POST", headers, body: file });
  if (!res.ok) throw await errorFromResponse(res, headers);
  let body: unknown;
  try {
    body = await res.json();
  } catch {
    body = undefined;
  }
  if (!isRecord(body) || typeof body.id !== "string") {
    const error = isRecord(body) && typeof body.error === "string" ? body.error : `não foi possível carregar ${file.name}`;
    throw new ApiError(res.status, error);
  }
  return body as unknown as Attachment;
}

export const api = {
  login: (email: string, password: string) => request<Session>("/auth/login", json({ email, password })),
  me: () => request<{ user: User; tenant: Tenant }>("/auth/me"),
  // `token`: one that was never stored; else the stored one goes
  logout: (token?: string) =>
    request<void>("/auth/logout", { method: "POST", headers: token ? { authorization: `Bearer ${token}` } : undefined }),
  requestPasswordReset: (email: string) => request<void>("/auth/password-reset", json({ email })),
  confirmPasswordReset: (token: string, password: string) =>
    request<void>("/auth/password-reset/confirm", json({ token, password })),

  listBots: async () => {
    const body = await request<{ bots?: Bot[]; attention?: number }>("/bots");
    return { bots: body?.bots ?? [], attention: body?.attention ?? 0 };
  },
  listMessages: async (botId: string, limit = 60) => {
    const body = await request<{ messages?: Message[] }>(`${bot(botId)}/messages?limit=${limit}`);
    return body?.messages ?? [];
  },
  listModels: async () => {
    const body = await request<{ data?: RawModel[] }>("/v1/models");
    return (body?.data ?? []).filter((m) => m.type === undefined || m.type === "chat").map(toModelInfo);
  },
  getUsage: () => request<TenantUsage>("/tenants/me/usage"),
  osOverview: () => request<OsOverview>("/os/overview"),
  osPending: async () => {
    const body = await request<{ approvals?: Approval[] }>("/os/approvals");
    return { approvals: body?.approvals ?? [] };
  },
  osOp: (op: string, args: Record<string, unknown>) => request<unknown>("/os/op", json({ op, args, tz: timeZone() })),
  approveDevice: (userCode: string) => request<void>("/oauth2/device/approve", json({ userCode })),
  liveTicket: () => request<{ ticket: string }>("/live/ticket", { method: "POST" }),

  uploadFile,
  streamMessage,
  followRun,
};
