import type { Message } from "./types";

// The one error of every service call that got an answer.
export class ApiError extends Error {
  override readonly name = "ApiError";
  readonly status: number;
  readonly code: string | undefined;
  readonly userMessage: Message | undefined;

  constructor(status: number, message: string, code?: string, userMessage?: Message) {
    super(message);
    this.status = status;
    this.code = code;
    this.userMessage = userMessage;
  }
}

export function isAbortError(error: unknown): boolean {
  return typeof error === "object" && error !== null && (error as { name?: unknown }).name === "AbortError";
}
