import { ApiError } from "./apiError";
import { NotStoredError } from "./storage";

// What a page shows for a failed service call: the service's own text, what this computer could
// not keep, or a plain word about the connection when no answer came at all.
export const serviceErrorText = (error: unknown): string =>
  error instanceof ApiError || error instanceof NotStoredError
    ? error.message
    : "Sem ligação ao serviço. Tenta de novo daqui a pouco.";
