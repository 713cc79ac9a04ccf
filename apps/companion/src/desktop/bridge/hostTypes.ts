// The host object the desktop shell injects into its own pages as
// `window.__KALVO__`. Its absence marks an ordinary browser.
import type { CommandName } from "./shellCommands";
import type { ShellEventName } from "./shellEvents";

export interface HostEvent<T = unknown> {
  event: ShellEventName;
  payload: T;
}

export type HostUnlisten = () => void;

export interface KalvoHost {
  // Resolves with the command's JSON result (null when it only acts);
  // rejects with one plain text.
  invoke(cmd: CommandName, args?: Record<string, unknown>): Promise<unknown>;
  // Resolves with the stop function once the shell has recorded the subscription.
  listen(event: ShellEventName, callback: (event: HostEvent) => void): Promise<HostUnlisten>;
}

declare global {
  interface Window {
    __KALVO__?: KalvoHost;
  }
}
