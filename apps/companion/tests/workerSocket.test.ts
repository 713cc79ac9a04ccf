import { describe, expect, it } from "vitest";
import type { FromSocketWorker, ToSocketWorker } from "../src/link/protocol/socketWorkerMessages";
import { workerSocket } from "../src/link/protocol/workerSocket";

function fakeWorker() {
  const told: ToSocketWorker[] = [];
  const worker = {
    terminated: false,
    onmessage: null as ((event: MessageEvent<FromSocketWorker>) => void) | null,
    postMessage: (message: ToSocketWorker) => void told.push(message),
    terminate: () => void (worker.terminated = true),
    say: (data: FromSocketWorker) => worker.onmessage?.({ data } as MessageEvent<FromSocketWorker>),
  };
  return { worker, told };
}

describe("a WebSocket held in a worker", () => {
  it("opens, tells each batched frame in order, sends and closes through the worker", () => {
    const { worker, told } = fakeWorker();
    const socket = workerSocket("ws://hub/link", worker);
    const events: string[] = [];
    socket.onopen = () => events.push("open");
    socket.onmessage = (e) => events.push(String(e.data));
    socket.onclose = () => events.push("close");
    expect(socket.readyState).toBe(WebSocket.CONNECTING);

    worker.say({ kind: "open" });
    expect(socket.readyState).toBe(WebSocket.OPEN);
    worker.say({ kind: "frames", lines: ["a", "b"] });
    worker.say({ kind: "frames", lines: ["c"] });
    socket.send("ping");
    socket.close();
    worker.say({ kind: "close" });
    // nothing after the close
    worker.say({ kind: "frames", lines: ["late"] });

    expect(events).toEqual(["open", "a", "b", "c", "close"]);
    expect(told).toEqual([{ kind: "open", address: "ws://hub/link" }, { kind: "send", text: "ping" }, { kind: "close" }]);
    expect(socket.readyState).toBe(WebSocket.CLOSED);
    expect(worker.terminated).toBe(true);
  });
});
