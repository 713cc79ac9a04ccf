/** One server-sent event as the run stream writes it. */
export function formatEvent({ seq, name, data }) {
  return `event: ${name}\nid: ${seq}\ndata: ${JSON.stringify(data)}\n\n`;
}

const FINAL = new Set(['done', 'error']);

/**
 * Streams a run's events after `after` to `res`, then follows the run until its final event.
 * `cut` (from the control API) ends the answer after that many events, cleanly or by
 * dropping the connection, while the run plays on for a later resume.
 */
export function streamRun(res, run, { after = 0, cut = null } = {}) {
  res.writeHead(200, {
    'content-type': 'text/event-stream; charset=utf-8',
    'cache-control': 'no-cache, no-transform',
    connection: 'keep-alive',
    'x-accel-buffering': 'no',
  });
  res.flushHeaders();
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
    res.write(formatEvent(event));
    written += 1;
    if (FINAL.has(event.name)) return end();
    if (cut && written >= cut.after) {
      stop();
      if (cut.abrupt) res.destroy();
      else res.end();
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
