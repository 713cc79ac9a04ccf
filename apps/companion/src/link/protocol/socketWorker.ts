// The hub's WebSocket, held in a worker: each frame costs the thread that takes it a dispatch,
// and a flood of them on the page's own thread held up its frames (in WebKitGTK, by 60–80 ms
// with the frames doing nothing). The page gets the frames a few milliseconds' worth at a time.
import type { FromSocketWorker, ToSocketWorker } from "./socketWorkerMessages";

const BATCH_MS = 8;

let socket: WebSocket | null = null;
let lines: string[] = [];
let timer: ReturnType<typeof setTimeout> | null = null;

const post = (message: FromSocketWorker) => postMessage(message);

function flush() {
  if (timer !== null) clearTimeout(timer);
  timer = null;
  if (lines.length === 0) return;
  const taken = lines;
  lines = [];
  post({ kind: "frames", lines: taken });
}

function open(address: string) {
  try {
    socket = new WebSocket(address);
  } catch {
    post({ kind: "close" });
    return;
  }
  socket.onopen = () => post({ kind: "open" });
  socket.onmessage = (event: MessageEvent) => {
    if (typeof event.data !== "string") return;
    lines.push(event.data);
    timer ??= setTimeout(flush, BATCH_MS);
  };
  // Errors are followed by a close, which decides; what came before it is handed over first.
  socket.onclose = () => {
    flush();
    post({ kind: "close" });
  };
}

onmessage = (event: MessageEvent<ToSocketWorker>) => {
  const message = event.data;
  if (message.kind === "open") open(message.address);
  else if (message.kind === "send") {
    if (socket?.readyState === WebSocket.OPEN) socket.send(message.text);
  } else socket?.close();
};
