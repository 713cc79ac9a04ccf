/** One server-sent event as the run stream writes it. */
export function formatEvent({ seq, name, data }) {
  return `event: ${name}\nid: ${seq}\ndata: ${JSON.stringify(data)}\n\n`;
}

const FINAL = new Set(['done', 'error']);

/** Events a reader must skip: bad JSON, no data, an unknown name, no sequence number. */
export const MALFORMED_EVENTS = 'event: delta\nid: 0\ndata: {"text":\n\nevent: delta\n\nevent: mystery\nid: 0\ndata: {}\n\ndata: {"text":"sem nome"}\n\n';

/**
 * Streams a run's events after `after` to `res`, then follows the run until its final event.
 * From the control API: `cut` ends the answer after that many events, cleanly or by
 * dropping the connection, while the run plays on for a later resume; `garble` puts
 * malformed events before the first real one.
 */
export function streamRun(res, run, { after = 0, cut = null, garble = false } = {}) {
  res.writeHead(200, {
    'content-type': 'text/event-stream; charset=utf-8',
    'cache-control': 'no-cache, no-transform',
    connection: 'keep-alive',
    'x-accel-buffering': 'no',
  });
  res.flushHeaders();
  if (garble) res.write(MALFORMED_EVENTS);
  let written = 0;
  let closed = false;

  const stop = () => {
    if (closed) return;
    closed = true;
    run.emitter.off('event', write);
    run.emitter.off('end', end);
  };
  const end = () => {
    stop();
    res.end();
  };
  function write(event) {
    if (closed || event.seq <= after) return;
    written += 1;
    const cutHere = cut && written >= cut.after && !FINAL.has(event.name);
    // An abrupt cut drops the connection once this event has left, not before.
    res.write(formatEvent(event), cutHere && cut.abrupt ? () => res.destroy() : undefined);
    if (FINAL.has(event.name)) return end();
    if (cutHere) {
      stop();
      if (!cut.abrupt) res.end();
    }
  }

  res.once('close', stop);
  run.emitter.on('event', write);
  run.emitter.on('end', end);
  for (const event of run.events) {
    if (closed) break;
    write(event);
  }
  if (!closed && run.done) end();
}
