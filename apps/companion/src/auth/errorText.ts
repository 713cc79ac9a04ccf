import { ApiError } from "../lib/apiError";

// What a sign-in page shows for a failed call: the service's own text, or
// a plain word about the connection when no answer came at all.
export function errorText(error: unknown): string {
  if (error instanceof ApiError) return error.message;
  return "Não foi possível ligar ao serviço. Verifica a tua ligação e tenta de novo.";
}
