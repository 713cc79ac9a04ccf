import { ApiError } from "./apiError";
import { apiBaseUrl } from "./config";
import { isRecord } from "./isRecord";
import { dropRefusedToken, getToken } from "./token";
import type { Message } from "./types";

export function authHeaders(extra?: HeadersInit): Headers {
  const headers = new Headers();
  const token = getToken();
  if (token) headers.set("authorization", `Bearer ${token}`);
  new Headers(extra).forEach((value, key) => headers.set(key, value));
  return headers;
}

function parseBody(text: string): unknown {
  if (!text.trim()) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

// A JSON call that gets no answer fails in the end, so that the caller's fallback runs.
export const REQUEST_TIMEOUT_MS = 15_000;

const bearerOf = (headers: Headers) => /^Bearer (.+)$/.exec(headers.get("authorization") ?? "")?.[1] ?? null;

// Builds the error of a non-2xx answer from whatever body came with it
// (JSON, HTML from a proxy, or nothing at all). A 401 to a call that carried the
// stored token ends the session: `sent` are the headers the call went with.
export async function errorFromResponse(res: Response, sent: Headers): Promise<ApiError> {
  if (res.status === 401) dropRefusedToken(bearerOf(sent));
  let body: unknown;
  try {
    body = parseBody(await res.text());
  } catch {
    body = undefined;
  }
  const fallback = `pedido falhou (${res.status})`;
  if (!isRecord(body)) return new ApiError(res.status, fallback);
  const message = typeof body.error === "string" && body.error.trim() ? body.error : fallback;
  const code = typeof body.code === "string" ? body.code : undefined;
  const userMessage = isRecord(body.message) ? (body.message as unknown as Message) : undefined;
  return new ApiError(res.status, message, code, userMessage);
}

// One JSON call to the service. A failed fetch rejects with the browser's own
// error, and so does one unanswered within the time limit ("TimeoutError");
// an answer that is not 2xx raises ApiError; 204 resolves with nothing.
export async function request<T = unknown>(path: string, init: RequestInit = {}): Promise<T> {
  const headers = new Headers({ "content-type": "application/json" });
  authHeaders(init.headers).forEach((value, key) => headers.set(key, value));
  const limit = AbortSignal.timeout(REQUEST_TIMEOUT_MS);
  const signal = init.signal ? AbortSignal.any([init.signal, limit]) : limit;
  const res = await fetch(apiBaseUrl + path, { ...init, headers, signal });
  if (!res.ok) throw await errorFromResponse(res, headers);
  if (res.status === 204) return undefined as T;
  const text = await res.text();
  if (!text.trim()) return undefined as T;
  try {
    return JSON.parse(text) as T;
  } catch {
    throw new ApiError(res.status, "resposta inválida do serviço");
  }
}
