import { ApiError } from "./apiError";

// What a page shows for a failed service call: the service's own text, or a plain word about the
// connection when no answer came at all.
export const serviceErrorText = (error: unknown): string =>
  error instanceof ApiError ? error.message : "Sem ligação ao serviço. Tenta de novo daqui a pouco.";
