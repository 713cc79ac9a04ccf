import { api } from "../lib/api";
import { ApiError } from "../lib/apiError";
import { cache } from "../lib/cache";
import { isRecord } from "../lib/isRecord";
import { readJson, writeJson, writeText } from "../lib/storage";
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

export async function signIn(email: string, password: string): Promise<SignedIn> {
  const { token, user, tenant } = await api.login(email.trim(), password);
  setToken(token);
  keep({ user, tenant });
  return { user, tenant };
}

// Resolves the session a stored token stands for: the service's answer when
// it has one, the last known user when the service cannot be reached, and
// nothing when the token was refused.
export async function restoreSession(): Promise<SignedIn | null> {
  if (!getToken()) return null;
  try {
    const { user, tenant } = await api.me();
    keep({ user, tenant });
    return { user, tenant };
  } catch (error) {
    if (error instanceof ApiError && error.status === 401) {
      setToken(null);
      keep(null);
      return null;
    }
    return storedSession();
  }
}

export async function signOut(session: SignedIn | null): Promise<void> {
  try {
    await api.logout();
  } catch {
    // the token is dropped here whatever the service says
  }
  setToken(null);
  keep(null);
  if (session) await cache.forget(session.tenant.id);
}
