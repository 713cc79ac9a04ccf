import { HttpError } from './send.js';

export const JSON_LIMIT = 1024 * 1024;

/**
 * Reads a request body up to `limit` bytes. Past the limit the rest is read and dropped
 * (clients cope better with an answer after their upload than a reset in the middle of
 * it) and a 413 with `tooLarge` as its text is thrown.
 */
export async function readBody(req, limit, tooLarge) {
  const chunks = [];
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size <= limit) chunks.push(chunk);
  }
  if (size > limit) throw new HttpError(413, tooLarge);
  return Buffer.concat(chunks, size);
}

/** A JSON object body of at most `limit` bytes; an empty body reads as {}. */
export async function readJson(req, limit = JSON_LIMIT) {
  const raw = await readBody(req, limit, 'Pedido demasiado grande.');
  if (raw.length === 0) return {};
  let value;
  try {
    value = JSON.parse(raw.toString('utf8'));
  } catch {
    throw new HttpError(400, 'O pedido não é JSON válido.');
  }
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    throw new HttpError(400, 'O pedido tem de ser um objeto JSON.');
  }
  return value;
}
