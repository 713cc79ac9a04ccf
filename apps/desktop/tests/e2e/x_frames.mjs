// What the X screen showed of an area over a stretch of time: every distinct frame, as a grid of
// 16-px tile fingerprints (comparable across watches) and a count of its fully white tiles (an
// area no one painted yet).
import assert from "node:assert/strict";
import { GRAB_ROOT } from "./x_grab.mjs";

const CLIENT = `
import ctypes, json, sys, time, zlib
TILE = 16
${GRAB_ROOT}ax, ay, w, h, ms = (int(v) for v in sys.argv[1:6])
print('ready', flush=True)
frames, last, start = [], None, time.time()
while (time.time() - start) * 1000 < ms:
    img = x.XGetImage(d, root, ax, ay, w, h, 0xffffffff, 2)
    bpl = img.contents.bytes_per_line
    data = ctypes.string_at(img.contents.data, bpl * h)
    x.XDestroyImage(img)
    if data != last:
        frames.append(((time.time() - start) * 1000, data))
        last = data
    time.sleep(0.002)
out = []
for at, data in frames:
    pixels = bytes(map(min, data[0::4], data[1::4], data[2::4]))  # 255 where a pixel is white
    tiles, blank = [], 0
    for ty in range(0, h - TILE + 1, TILE):
        for tx in range(0, w - TILE + 1, TILE):
            rows = [data[(ty + r) * bpl + tx * 4:(ty + r) * bpl + (tx + TILE) * 4] for r in range(TILE)]
            tiles.append(zlib.crc32(b''.join(rows)))  # the same in every process, unlike hash()
            blank += all(pixels[(ty + r) * w + tx:(ty + r) * w + tx + TILE].count(255) == TILE for r in range(TILE))
    out.append({'at': at, 'tiles': tiles, 'white': blank})
print(json.dumps(out), flush=True)
`;

// Starts watching; resolves once the grabs have begun, with `frames`, the promise of the frames
// seen in `ms`.
export async function watchFrames(desktop, { x, y, width, height }, ms) {
  const child = desktop.spawn("python3", ["-c", CLIENT, ...[x, y, width, height, ms].map(String)]);
  let text = "";
  let ready;
  const started = new Promise((resolve) => (ready = resolve));
  const done = new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      text += chunk;
      if (text.startsWith("ready\n")) ready();
    });
    child.on("exit", (code) => (code === 0 ? resolve(JSON.parse(text.slice(6))) : reject(new Error(`frames: exit ${code}`))));
  });
  await started;
  return { frames: done };
}

// Fails on any frame that still shows a tenth of the tiles in which `last` (the state the area
// was left in) differs from both the first and the final frame: an earlier state shown again.
export function assertNoFrameOf(last, frames, what) {
  const [before, shown] = [frames[0].tiles, frames.at(-1).tiles];
  const telling = last.map((_, i) => i).filter((i) => last[i] !== before[i] && last[i] !== shown[i]);
  assert.ok(telling.length > 20, `the two states differ in ${telling.length} tiles`);
  for (const frame of frames) {
    const stale = telling.filter((i) => frame.tiles[i] === last[i]).length;
    assert.ok(stale < telling.length / 10, `at ${frame.at.toFixed(0)} ms, ${stale} of ${telling.length} tiles of ${what}`);
  }
}
