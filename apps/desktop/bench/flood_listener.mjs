// The main page counts the engine's lines in window.__flood ({count, bytes, start, last}, bytes
// without line feeds), then starts the engine; throws when the start fails.
export async function countLinesAndStart(app) {
  await app.in("main");
  const started = await app.session.executeAsync(
    `const done = arguments[0];
     const flood = (window.__flood = { count: 0, bytes: 0, start: 0, last: 0 });
     window.__KALVO__.listen('kalvo-agent-line', (e) => {
       flood.count += 1;
       flood.bytes += e.payload.length;
       flood.last = performance.now();
     }).then(() => {
       flood.start = performance.now();
       return window.__KALVO__.invoke('agent_start');
     }).then(() => done('ok'), (e) => done(String(e)));`,
  );
  if (started !== "ok") throw new Error(`agent_start: ${started}`);
}
