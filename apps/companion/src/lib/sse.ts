// Incremental parser of a server-sent event stream.

export interface SseEvent {
  event: string;
  data: string;
  id: number | null;
}

export interface SseParser {
  push(chunk: string): SseEvent[];
}

export function createSseParser(): SseParser {
  let buffer = "";
  let event = "";
  let data: string[] = [];
  let id: number | null = null;

  function dispatch(out: SseEvent[]): void {
    if (data.length > 0 || event) out.push({ event: event || "message", data: data.join("\n"), id });
    event = "";
    data = [];
    id = null;
  }

  function line(text: string, out: SseEvent[]): void {
    if (text === "") return dispatch(out);
    if (text.startsWith(":")) return;
    const colon = text.indexOf(":");
    const field = colon < 0 ? text : text.slice(0, colon);
    let value = colon < 0 ? "" : text.slice(colon + 1);
    if (value.startsWith(" ")) value = value.slice(1);
    if (field === "event") event = value;
    else if (field === "data") data.push(value);
    else if (field === "id") {
      const n = Number(value);
      id = value.trim() !== "" && Number.isSafeInteger(n) && n >= 0 ? n : null;
    }
  }

  return {
    push(chunk) {
      buffer += chunk;
      const out: SseEvent[] = [];
      let at: number;
      while ((at = buffer.search(/\r\n|\r|\n/)) >= 0) {
        // a lone "\r" at the end may be the first half of "\r\n"
        if (buffer[at] === "\r" && at === buffer.length - 1) break;
        const sep = buffer.startsWith("\r\n", at) ? 2 : 1;
        line(buffer.slice(0, at), out);
        buffer = buffer.slice(at + sep);
      }
      return out;
    },
  };
}
