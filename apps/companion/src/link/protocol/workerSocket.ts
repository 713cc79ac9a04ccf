import type { FromSocketWorker, ToSocketWorker } from "./socketWorkerMessages";

// What the hub's channel uses of a WebSocket.
interface LinkSocket {
  readonly readyState: number;
  send(text: string): void;
  close(): void;
  onopen: (() => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onerror: (() => void) | null;
  onclose: (() => void) | null;
}

export interface SocketWorker {
  postMessage(message: ToSocketWorker): void;
  onmessage: ((event: MessageEvent<FromSocketWorker>) => void) | null;
  terminate(): void;
}

const CONNECTING = 0;
const OPEN = 1;
const CLOSED = 3;

// A WebSocket whose frames are taken off the page's thread by a worker: they come in batches,
// each told to `onmessage` in order.
export function workerSocket(address: string, worker: SocketWorker): WebSocket {
  let state = CONNECTING;
  const socket: LinkSocket = {
    get readyState() {
      return state;
    },
    send: (text) => worker.postMessage({ kind: "send", text }),
    close: () => worker.postMessage({ kind: "close" }),
    onopen: null,
    onmessage: null,
    onerror: null,
    onclose: null,
  };
  worker.onmessage = ({ data }) => {
    if (state === CLOSED) return;
    if (data.kind === "open") {
      state = OPEN;
      socket.onopen?.();
    } else if (data.kind === "frames") {
      for (const line of data.lines) socket.onmessage?.({ data: line });
    } else {
      state = CLOSED;
      worker.terminate();
      socket.onclose?.();
    }
  };
  worker.postMessage({ kind: "open", address });
  // the part of a WebSocket the channel uses
  return socket as unknown as WebSocket;
}
