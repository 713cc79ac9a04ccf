// Which page an address shows; one pure rule so the router has no logic of its own.
import { RESET_PATH } from "../lib/paths";

export const DEVICE_NOTICE = "Inicia sessão ou cria conta para aprovar o CLI.";

export type Route =
  | { kind: "home" }
  | { kind: "login"; notice?: string }
  | { kind: "device"; initialCode: string }
  | { kind: "reset"; token: string };

export function routeFor(pathname: string, search: string, signedIn: boolean): Route {
  const params = new URLSearchParams(search);
  const path = pathname.replace(/\/+$/, "") || "/";
  if (path === "/device" || params.has("user_code")) {
    return signedIn ? { kind: "device", initialCode: params.get("user_code") ?? "" } : { kind: "login", notice: DEVICE_NOTICE };
  }
  if (path === RESET_PATH) return { kind: "reset", token: params.get("token") ?? "" };
  return signedIn ? { kind: "home" } : { kind: "login" };
}
