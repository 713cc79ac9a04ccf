export const API = "http://127.0.0.1:8787";
export const WEB = "http://127.0.0.1:8788";
export const DEMO_EMAIL = "ana@kalvo.test";
export const DEMO_PASSWORD = process.env.KALVO_DEMO_PASSWORD || "kalvo-demo";

async function call<T>(method: "GET" | "POST", path: string, body?: unknown): Promise<T> {
  const res = await fetch(`${API}/__control/${path}`, {
    method,
    headers: { "content-type": "application/json" },
    body: method === "POST" ? JSON.stringify(body ?? {}) : undefined,
  });
  const text = await res.text();
  return (text ? JSON.parse(text) : undefined) as T;
}

export const control = <T = unknown>(path: string, body?: unknown) => call<T>("POST", path, body);
export const requests = () => call<{ method: string; path: string; status: number }[]>("GET", "requests");
export const outbox = () => call<{ to: string; subject: string; token: string }[]>("GET", "outbox");
