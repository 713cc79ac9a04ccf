import { readText, writeText } from "./storage";

const TOKEN_KEY = "kalvo_token";

export function getToken(): string | null {
  const token = readText(TOKEN_KEY);
  return token ? token : null;
}

export function setToken(token: string | null): void {
  writeText(TOKEN_KEY, token);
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

// Another window of this origin dropped the sign-in token: a sign-out.
export const onTokenDropped = (handler: () => void): (() => void) =>
  onTokenChange((signedIn) => {
    if (!signedIn) handler();
  });
