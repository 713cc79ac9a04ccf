import { api } from "./api";
import { ApiError } from "./apiError";
import { nextDelay } from "./backoff";
import { apiBaseUrl } from "./config";
import { isRecord } from "./isRecord";
import type { LiveEvent } from "./types";

export const LIVE_FIRST_DELAY_MS = 1000;
export const LIVE_MAX_DELAY_MS = 30_000;
export const LIVE_PING_MS = 25_000;

export interface LiveOptions {
  onEvent: (event: LiveEvent) => void;
  onConnected?: (connected: boolean) => void;
  fetchTicket?: () => Promise<string>;
}

export function liveSocketUrl(base: string, ticket: string): string {
  return `${base.replace(/^http/, "ws").replace(/\/$/, "")}/live?ticket=${encodeURIComponent(ticket)}`;
}

export function parseLiveMessage(data: unknown): LiveEvent | null {
  if (typeof data !== "string" || data === "pong") return null;
  try {
    const value: unknown = JSON.parse(data);
    return isRecord(value) && typeof value.type === "string" ? (value as unknown as LiveEvent) : null;
  } catch {
    return null;
  }
}

// The live-events socket: a fresh ticket for every connection, "ping" every
// 25 s, reconnection from 1 s doubling to 30 s, reset once a socket opens.
// A refused sign-in (401) ends it: there is nobody to listen for.
export function connectLive(options: LiveOptions): () => void {
  const fetchTicket = options.fetchTicket ?? (async () => (await api.liveTicket()).ticket);
  let stopped = false;
  let delay = LIVE_FIRST_DELAY_MS;
  let socket: WebSocket | null = null;
  let ping: ReturnType<typeof setInterval> | undefined;
  let retry: ReturnType<typeof setTimeout> | undefined;

  function schedule() {
    clearInterval(ping);
    socket = null;
    if (stopped) return;
    options.onConnected?.(false);
    retry = setTimeout(open, delay);
    delay = nextDelay(delay, LIVE_MAX_DELAY_MS);
  }

  async function open() {
    let ticket: string;
    try {
      ticket = await fetchTicket();
    } catch (error) {
      if (error instanceof ApiError && error.status === 401) stopped = true;
      return schedule();
    }
    if (stopped) return;
    let ws: WebSocket;
    try {
      ws = new WebSocket(liveSocketUrl(apiBaseUrl, ticket));
    } catch {
      return schedule();
    }
    socket = ws;
    ws.onopen = () => {
      delay = LIVE_FIRST_DELAY_MS;
      options.onConnected?.(true);
      ping = setInterval(() => {
        if (ws.readyState === WebSocket.OPEN) ws.send("ping");
      }, LIVE_PING_MS);
    };
    ws.onmessage = (message) => {
      const event = parseLiveMessage(message.data);
      if (event) options.onEvent(event);
    };
    ws.onclose = () => {
      if (socket === ws) schedule();
    };
  }

  void open();
  return () => {
    stopped = true;
    clearTimeout(retry);
    clearInterval(ping);
    const ws = socket;
    socket = null;
    ws?.close();
  };
}
