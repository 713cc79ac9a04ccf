import { apiUrl, writeCredential } from "./credential.js";

export const DEVICE_GRANT = "urn:ietf:params:oauth:grant-type:device_code";
const CALL_TIMEOUT_MS = 10_000;

interface DeviceCode {
  deviceCode: string;
  userCode: string;
  page: string;
  expiresAt: number;
  intervalMs: number;
}

export class LoginError extends Error {}

/** The service's code as the terminal shows it: XXXX-XXXX of A–Z and 0–9, else none. */
export function shownUserCode(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const match = /^([A-Z0-9]{4})-?([A-Z0-9]{4})$/.exec(value.trim().toUpperCase());
  return match ? `${match[1]}-${match[2]}` : null;
}

/** The device page to open, with the code filled in; only an http(s) address is printed. */
export function devicePage(complete: unknown, base: unknown, userCode: string): string | null {
  const parse = (text: unknown) => {
    if (typeof text !== "string") return null;
    try {
      const url = new URL(text);
      return url.protocol === "https:" || url.protocol === "http:" ? url : null;
    } catch {
      return null;
    }
  };
  const full = parse(complete);
  if (full) return full.href;
  const page = parse(base);
  if (!page) return null;
  page.searchParams.set("user_code", userCode);
  return page.href;
}

async function post(url: string, body: unknown): Promise<{ status: number; json: Record<string, unknown> }> {
  let res: Response;
  try {
    res = await fetch(url, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(body),
      signal: AbortSignal.timeout(CALL_TIMEOUT_MS),
    });
  } catch (err) {
    throw new LoginError(`sem ligação ao Kalvo em ${url} (${(err as Error).message})`);
  }
  const json = (await res.json().catch(() => null)) as unknown;
  return { status: res.status, json: json && typeof json === "object" && !Array.isArray(json) ? (json as Record<string, unknown>) : {} };
}

async function askCode(api: string): Promise<DeviceCode> {
  const { status, json } = await post(`${api}/oauth2/device/code`, { client_id: "kalvo-cli" });
  if (status !== 200) throw new LoginError(`o Kalvo não deu um código (HTTP ${status})`);
  const userCode = shownUserCode(json.user_code);
  const page = userCode && devicePage(json.verification_uri_complete, json.verification_uri, userCode);
  if (!userCode || !page || typeof json.device_code !== "string") throw new LoginError("o Kalvo deu um código que não se percebe");
  const seconds = (value: unknown, fallback: number) => (typeof value === "number" && value > 0 ? value : fallback);
  return {
    deviceCode: json.device_code,
    userCode,
    page,
    expiresAt: Date.now() + seconds(json.expires_in, 600) * 1000,
    intervalMs: Math.max(1, seconds(json.interval, 5)) * 1000,
  };
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Asks for the credential until the code is approved; a lost answer is asked again. */
async function waitForApproval(api: string, code: DeviceCode): Promise<string> {
  let interval = code.intervalMs;
  while (Date.now() < code.expiresAt) {
    await pause(interval);
    let answer;
    try {
      answer = await post(`${api}/oauth2/token`, { grant_type: DEVICE_GRANT, device_code: code.deviceCode });
    } catch {
      continue;
    }
    const { status, json } = answer;
    if (status === 200 && typeof json.access_token === "string" && json.access_token) return json.access_token;
    switch (json.code) {
      case "authorization_pending":
        continue;
      case "slow_down":
        interval += 5000;
        continue;
      case "access_denied":
        throw new LoginError("a aprovação foi recusada");
      case "expired_token":
        throw new LoginError("o código expirou; corre `kalvo login` de novo");
      default:
        throw new LoginError(typeof json.error === "string" ? json.error : `o Kalvo recusou o pedido (HTTP ${status})`);
    }
  }
  throw new LoginError("o código expirou; corre `kalvo login` de novo");
}

/**
 * `kalvo login`: a device code approved in the app's device page, redeemed for this machine's
 * credential, which `kalvo link` then presents.
 */
export async function runLogin(env: NodeJS.ProcessEnv, kalvoDir: string | null, out: NodeJS.WritableStream = process.stdout) {
  if (!kalvoDir) throw new LoginError("sem HOME: não há onde guardar a credencial da máquina");
  const api = apiUrl(env);
  const code = await askCode(api);
  out.write(
    [
      "Para ligar este computador ao Kalvo, abre esta página e confirma o código:",
      "",
      `  ${code.page}`,
      "",
      `Código: ${code.userCode}`,
      "À espera da aprovação…",
      "",
    ].join("\n"),
  );
  writeCredential(kalvoDir, await waitForApproval(api, code));
  out.write("Sessão iniciada. Já podes ligar esta máquina com `kalvo link`.\n");
}
