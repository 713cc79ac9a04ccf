// Other machines, reached through the Link hub: one WebSocket per machine,
// opened with a fresh single-use ticket each time.
import { apiBaseUrl } from "../../lib/config";
import { linkApi } from "./linkApi";
import type { LinkChannel, LinkTransport } from "./linkConnection";
import SocketWorker from "./socketWorker?worker&inline";
import { workerSocket } from "./workerSocket";

export const SOCKET_FAILED = "não foi possível ligar";

const OPEN = 1; // WebSocket.OPEN, also where no global WebSocket exists

export type SocketFactory = (address: string) => WebSocket;

// Off the page's thread where workers exist.
const browserSocket: SocketFactory = (address) => {
  if (typeof Worker === "function") {
    try {
      return workerSocket(address, new SocketWorker());
    } catch {
      // a page that may not start workers takes the frames itself
    }
  }
  return new WebSocket(address);
};

export function openLinkSocket(address: string, makeSocket: SocketFactory = browserSocket): Promise<LinkChannel> {
  return new Promise((resolve, reject) => {
    let socket: WebSocket;
    try {
      socket = makeSocket(address);
    } catch {
      reject(new Error(SOCKET_FAILED));
      return;
    }
    let opened = false;
    const channel: LinkChannel = {
      send(text) {
        if (socket.readyState !== OPEN) return;
        try {
          socket.send(text);
        } catch {
          // the close event that follows ends the channel
        }
      },
      close() {
        try {
          socket.close();
        } catch {
          // already closing
        }
      },
      onmessage: null,
      onclose: null,
    };
    socket.onopen = () => {
      opened = true;
      resolve(channel);
    };
    // The hub speaks first, and its first frames may come before the
    // connection has taken the channel: they wait for its handler.
    let handler: ((text: string) => void) | null = null;
    const early: string[] = [];
    Object.defineProperty(channel, "onmessage", {
      get: () => handler,
      set: (next: ((text: string) => void) | null) => {
        handler = next;
        while (handler && early.length > 0) handler(early.shift()!);
      },
    });
    socket.onmessage = (event: MessageEvent) => {
      if (typeof event.data !== "string") return;
      if (handler) handler(event.data);
      else early.push(event.data);
    };
    // Errors are followed by a close, which decides.
    socket.onerror = () => undefined;
    socket.onclose = () => {
      if (opened) channel.onclose?.();
      else reject(new Error(SOCKET_FAILED));
    };
  });
}

export function hubSocketAddress(base: string, ticket: string, machineId: string): string {
  const root = base.replace(/^http/, "ws").replace(/\/+$/, "");
  return `${root}/link/client?ticket=${encodeURIComponent(ticket)}&device=${encodeURIComponent(machineId)}`;
}

export function hubTransport(machineId: string, makeSocket?: SocketFactory): LinkTransport {
  return {
    viaHub: true,
    keepAlive: true,
    open: async () => openLinkSocket(hubSocketAddress(apiBaseUrl, await linkApi.ticket(), machineId), makeSocket),
  };
}
