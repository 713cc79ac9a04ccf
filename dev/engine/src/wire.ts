import type { AnyMessage, ErrorResponse, Stream } from "@agentclientprotocol/sdk";
import { BATCH_REFUSED, NOT_AN_OBJECT, PARSE_ERROR, translated } from "./errors.js";

export type Wire = {
  /** The ACP side: messages in, messages out. */
  stream: Stream;
  /** One received text: a whole JSON-RPC message (a line of standard input, a socket frame). */
  receive(text: string): void;
  /** The pipe has ended: no more texts come. */
  end(): void;
};

/**
 * An ACP stream over any pipe of texts, one JSON-RPC message per text in both directions.
 * Texts that are not a message are answered here, and every error answer leaves in Portuguese.
 */
export function textWire(send: (text: string, written: () => void) => void): Wire {
  let input!: ReadableStreamDefaultController<AnyMessage>;
  let ended = false;
  const refuse = (error: ErrorResponse) => send(JSON.stringify({ jsonrpc: "2.0", id: null, error }), () => {});
  return {
    stream: {
      readable: new ReadableStream<AnyMessage>({ start: (controller) => void (input = controller) }),
      // Each write waits until the pipe took it, so a slow reader slows the agent instead of
      // piling messages up in memory.
      writable: new WritableStream<AnyMessage>({
        write: (message) => new Promise<void>((resolve) => send(JSON.stringify(translated(message)), resolve)),
      }),
    },
    receive(text) {
      const trimmed = text.trim();
      if (ended || !trimmed) return;
      let message: unknown;
      try {
        message = JSON.parse(trimmed);
      } catch {
        return refuse(PARSE_ERROR);
      }
      if (Array.isArray(message)) return refuse(BATCH_REFUSED);
      if (message === null || typeof message !== "object") return refuse(NOT_AN_OBJECT);
      input.enqueue(message as AnyMessage);
    },
    end() {
      if (ended) return;
      ended = true;
      input.close();
    },
  };
}
