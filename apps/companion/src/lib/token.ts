import { readText, writeText } from "./storage";

const TOKEN_KEY = "kalvo_token";

export function getToken(): string | null {
  const token = readText(TOKEN_KEY);
  return token ? token : null;
}

export function setToken(token: string | null): void {
  writeText(TOKEN_KEY, token);
}
