import { api } from "../lib/api";
import { ApiError } from "../lib/apiError";
import { cache } from "../lib/cache";
import { isRecord } from "../lib/isRecord";
import { NotStoredError, readJson, writeJson, writeText } from "../lib/storage";
import { getToken, setToken } from "../lib/token";
import type { Tenant, User } from "../lib/types";
import { setUiOwner } from "../lib/uiStore";

// The signed-in user as last seen, so a start without network can still
// open the signed-in screens from the caches.
const SESSION_KEY = "kalvo_session_v1";

export interface SignedIn {
  user: User;
  tenant: Tenant;
}

export function storedSession(): SignedIn | null {
  const value = readJson<unknown>(SESSION_KEY, null);
  return isRecord(value) && isRecord(value.user) && isRecord(value.tenant) ? (value as unknown as SignedIn) : null;
}

function keep(session: SignedIn | null): void {
  if (session) writeJson(SESSION_KEY, session);
  else writeText(SESSION_KEY, null);
  setUiOwner(session?.user.id ?? null);
}

export const SESSION_ENDED_TEXT = "A tua sessão terminou. Inicia sessão de novo.";
export const CANNOT_STORE_TEXT = "A app não consegue guardar a sessão neste computador. Liberta espaço no disco e tenta de novo.";

export async function signIn(email: string, password: string): Promise<SignedIn> {
  const { token, user, tenant } = await api.login(email.trim(), password);
  if (!setToken(token)) {
    // Not kept, every call after this would go without it: the service ends it now.
    void api.logout(token).catch(() => undefined);
    throw new NotStoredError(CANNOT_STORE_TEXT);
  }
  keep({ user, tenant });
  return { user, tenant };
}

// Resolves the session a stored token stands for: the service's answer when
// it has one, the last known user when the service cannot be reached, and
// "ended" when the token was refused.
export async function restoreSession(): Promise<SignedIn | "ended" | null> {
  if (!getToken()) return null;
  try {
    const { user, tenant } = await api.me();
    keep({ user, tenant });
    return { user, tenant };
  } catch (error) {
    if (error instanceof ApiError && error.status === 401) {
      await endSession(storedSession());
      return "ended";
    }
    return storedSession();
  }
}

// What a sign-out leaves, whoever ended the session.
export async function endSession(session: SignedIn | null): Promise<void> {
  setToken(null);
  keep(null);
  if (session) await cache.forget(session.tenant.id);
}

export async function signOut(session: SignedIn | null): Promise<void> {
  try {
    await api.logout();
  } catch {
    // the token is dropped here whatever the service says
  }
  await endSession(session);
}
