import { emit, on } from "./bus";
import { readText, writeText } from "./storage";

const TOKEN_KEY = "kalvo_token";
const REFUSED = "token-refused";

export function getToken(): string | null {
  const token = readText(TOKEN_KEY);
  return token ? token : null;
}

// False when this computer could not keep it (a full disk, storage turned off).
export function setToken(token: string | null): boolean {
  return writeText(TOKEN_KEY, token);
}

// The service refused the token a call carried: the session is over, in every window. A
// refusal of a token already replaced by a newer sign-in changes nothing.
export function dropRefusedToken(sent: string | null): void {
  if (!sent || getToken() !== sent) return;
  setToken(null);
  emit(REFUSED);
}

// Another window of this origin changed the sign-in token: `signedIn` says whether one is
// there now.
export function onTokenChange(handler: (signedIn: boolean) => void): () => void {
  const listener = (e: StorageEvent) => {
    if (e.key === TOKEN_KEY || e.key === null) handler(getToken() !== null);
  };
  window.addEventListener("storage", listener);
  return () => window.removeEventListener("storage", listener);
}

// The stored sign-in went without this window signing out: another window dropped it, or the
// service refused it here.
export function onTokenDropped(handler: () => void): () => void {
  const stopOthers = onTokenChange((signedIn) => {
    if (!signedIn) handler();
  });
  const stopRefused = on(REFUSED, handler);
  return () => {
    stopOthers();
    stopRefused();
  };
}
