import { ApiError } from "../lib/apiError";

// What a small page says when a decision it sent did not go through.
export const decideFailureText = (error: unknown): string =>
  `Não foi possível decidir. ${error instanceof ApiError ? error.message : "Sem ligação ao serviço."}`;
