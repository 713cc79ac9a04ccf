import { ApiError } from "./apiError";
import { apiBaseUrl } from "./config";
import { isRecord } from "./isRecord";
import { getToken } from "./token";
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

// Builds the error of a non-2xx answer from whatever body came with it
// (JSON, HTML from a proxy, or nothing at all).
export async function errorFromResponse(res: Response): Promise<ApiError> {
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
// error; an answer that is not 2xx raises ApiError; 204 resolves with nothing.
export async function request<T = unknown>(path: string, init: RequestInit = {}): Promise<T> {
  const headers = new Headers({ "content-type": "application/json" });
  authHeaders(init.headers).forEach((value, key) => headers.set(key, value));
  const res = await fetch(apiBaseUrl + path, { ...init, headers });
  if (!res.ok) throw await errorFromResponse(res);
  if (res.status === 204) return undefined as T;
  const text = await res.text();
  if (!text.trim()) return undefined as T;
  try {
    return JSON.parse(text) as T;
  } catch {
    throw new ApiError(res.status, "resposta inválida do serviço");
  }
}
