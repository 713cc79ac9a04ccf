import { RequestError, type AnyMessage, type ErrorResponse } from "@agentclientprotocol/sdk";

/** The engine's own refusals, in the words the client shows after its prefixes. */
export const sessionNotFound = (sessionId: string) =>
  new RequestError(-32002, `sessão desconhecida: ${sessionId}`, { sessionId });

export const unknownChoice = (label: string, field: string, id: string) =>
  new RequestError(-32602, `${label} desconhecido: ${id}`, { [field]: id });

export const PARSE_ERROR: ErrorResponse = { code: -32700, message: "mensagem ilegível: não é JSON" };
export const BATCH_REFUSED: ErrorResponse = { code: -32600, message: "pedido inválido: lotes de mensagens não são aceites" };
export const NOT_AN_OBJECT: ErrorResponse = { code: -32600, message: "pedido inválido: a mensagem não é um objeto" };

type Rule = [code: number, english: RegExp, portuguese: (error: ErrorResponse, match: RegExpExecArray) => ErrorResponse];

const record = (value: unknown): Record<string, unknown> | null =>
  value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : null;

/** The fields a schema check refused, from the SDK's formatted validation error. */
function refusedFields(data: unknown): string {
  const fields = Object.keys(record(data) ?? {}).filter((key) => key !== "_errors");
  return fields.length ? `parâmetros inválidos: ${fields.join(", ")}` : "parâmetros inválidos";
}

/** The texts the SDK writes on its own, by code and English wording. */
const RULES: Rule[] = [
  [-32700, /^Parse error/, () => PARSE_ERROR],
  [-32600, /must be initialized before/, () => ({ code: -32600, message: "pedido recusado: falta o initialize" })],
  [-32600, /batches are not supported/, () => BATCH_REFUSED],
  [-32600, /^Invalid request/, () => ({ code: -32600, message: "pedido inválido" })],
  [-32601, /^"Method not found": (.*)$/s, (_, m) => ({ code: -32601, message: `método desconhecido: ${m[1]}`, data: { method: m[1] } })],
  [-32602, /^Invalid params/, (e) => ({ code: -32602, message: refusedFields(e.data) })],
  [-32603, /^Internal error/, () => ({ code: -32603, message: "erro interno do motor" })],
  [-32800, /^Request cancelled/, () => ({ code: -32800, message: "pedido cancelado" })],
  [-32000, /^Authentication required/, () => ({ code: -32000, message: "é preciso iniciar sessão" })],
  [-32022, /^Unsupported protocol version/, () => ({ code: -32022, message: "versão do protocolo não suportada" })],
  [
    -32002,
    /^Resource not found/,
    (e) => {
      const sessionId = record(e.data)?.sessionId;
      return typeof sessionId === "string" ? sessionNotFound(sessionId).toErrorResponse() : { code: -32002, message: "recurso não encontrado" };
    },
  ],
];

/** An error as the client should read it: the SDK's English replaced, the engine's own kept. */
export function inPortuguese(error: ErrorResponse): ErrorResponse {
  for (const [code, english, portuguese] of RULES) {
    const match = code === error.code ? english.exec(error.message) : null;
    if (match) return portuguese(error, match);
  }
  return error;
}

/** The same message, with an error answer in Portuguese. */
export function translated(message: AnyMessage): AnyMessage {
  if (!("error" in message) || !message.error) return message;
  return { ...message, error: inPortuguese(message.error) };
}
