// What the user sees: one long-lived client that reads an area of the X screen (the root
// window, which the compositor paints) over and over, and reports when the area first showed
// the state it settled in.
import { spawn } from "node:child_process";
import readline from "node:readline";

import { GRAB_ROOT } from "../tests/e2e/x_grab.mjs";

// "watch <x> <y> <w> <h> <ms>": grabs the area for <ms> milliseconds, keeping each frame that
// differs from the one before. The frames of the last SETTLE ms are the settled state; tiles
// that still change there (a caret, a pulsing mark) are ignored. Answers, as JSON, the
// wall-clock time (ms) of the first grab from which every frame matches the last one outside
// those tiles, the time from which it stays within a small difference of it ("near", the
// tail of a fade), the first time from which it shows that state brightened at most as an
// entry does, with its blinking tiles (a caret) lit for a blink's length ("lit"), the number of
// distinct frames, whether it settled at all, and for each distinct frame the shares of its
// tiles that match the first frame and the last one.
const CLIENT = `
import ctypes, json, sys, time
SETTLE = 2500
TILE = 16
NEAR = 24
LIFT = 0.16
MIN_ON = 300
${GRAB_ROOT}
def grab(ax, ay, w, h):
    img = x.XGetImage(d, root, ax, ay, w, h, 0xffffffff, 2)
    data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * h)
    bpl = img.contents.bytes_per_line
    x.XDestroyImage(img)
    return data, bpl

def tiles(frame, bpl, w, h):
    out = []
    for ty in range(0, h, TILE):
        rows = [frame[r * bpl:(r + 1) * bpl] for r in range(ty, min(h, ty + TILE))]
        for tx in range(0, w * 4, TILE * 4):
            out.append(hash(b''.join(row[tx:tx + TILE * 4] for row in rows)))
    return out

def tile_bytes(frame, bpl, i, w):
    across = (w * 4 + TILE * 4 - 1) // (TILE * 4)
    ty, tx = (i // across) * TILE, (i % across) * TILE * 4
    return b''.join(frame[r * bpl + tx:r * bpl + tx + TILE * 4] for r in range(ty, min(ty + TILE, len(frame) // bpl)))

for line in sys.stdin:
    _, ax, ay, w, h, ms = line.split()
    ax, ay, w, h, ms = int(ax), int(ay), int(w), int(h), float(ms)
    start = time.time() * 1000
    frames = []
    print('ready', flush=True)
    last = None
    while time.time() * 1000 - start < ms:
        data, bpl = grab(ax, ay, w, h)
        at = time.time() * 1000
        if data != last:
            frames.append((at, data))
            last = data
        time.sleep(0.001)
    end = time.time() * 1000
    marks = [(t, tiles(f, bpl, w, h)) for t, f in frames]
    final = marks[-1][1]
    settled = [m for t, m in marks if t >= end - SETTLE]
    volatile = {i for m in settled for i, v in enumerate(m) if v != final[i]}
    same = lambda m: all(v == final[i] for i, v in enumerate(m) if i not in volatile)
    shown = marks[-1][0]
    for t, m in reversed(marks):
        if not same(m):
            break
        shown = t
    # Near: from here on every pixel outside the moving tiles is within NEAR of the settled frame,
    # as in the last steps of a fade; other content, or an unpainted block, is far more.
    near, last_data = shown, frames[-1][1]
    for (t, data), (_, m) in zip(reversed(frames), reversed(marks)):
        if not all(max(abs(p - q) for p, q in zip(tile_bytes(data, bpl, i, w), tile_bytes(last_data, bpl, i, w))) <= NEAR
                   for i, v in enumerate(m) if v != final[i] and i not in volatile):
            break
        near = min(near, t)
    # Lit: from here on every frame shows the settled picture, each channel within an entry's
    # brightening of it, and this one shows the tiles that blink there (a caret) in their
    # brightest state. None when nothing blinks.
    def within(data, ref, i):
        return all(abs(p - q) <= LIFT * q + 6 for p, q in zip(tile_bytes(data, bpl, i, w), tile_bytes(ref, bpl, i, w)))
    # A caret lit for less than MIN_ON is an image of one from before, not a blink of this one.
    lit = None
    if volatile:
        glow = lambda data: sum(sum(tile_bytes(data, bpl, i, w)) for i in volatile)
        bright = max((f for t, f in frames if t >= end - SETTLE), key=glow)
        run = []
        for (t, data), (_, m) in zip(reversed(frames), reversed(marks)):
            if not all(within(data, last_data, i) for i, v in enumerate(m) if v != final[i] and i not in volatile):
                break
            run.append((t, all(within(data, bright, i) for i in volatile)))
        run.reverse()
        for k, (t, on) in enumerate(run):
            if on and (k == 0 or not run[k - 1][1]):
                off = next((u for u, o in run[k + 1:] if not o), end)
                if off - t >= MIN_ON:
                    lit = t
                    break
    # Settled: the last frame stayed a while, or the frames still coming change only moving tiles.
    share = lambda m, ref: sum(1 for i, v in enumerate(m) if v == ref[i]) / len(m)
    trail = [[round(share(m, marks[0][1]), 3), round(share(m, final), 3)] for t, m in marks]
    print(json.dumps({'shown': shown, 'near': near, 'lit': lit, 'frames': len(frames), 'settled': marks[-1][0] < end - 300 or len(settled) > 2, 'trail': trail}), flush=True)
`;

export function startScreen(env) {
  const child = spawn("python3", ["-c", CLIENT], { env, stdio: ["pipe", "pipe", "inherit"] });
  const answers = readline.createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const next = async () => {
    const { value, done } = await answers.next();
    if (done) throw new Error("the screen client ended");
    return value;
  };
  return {
    // Resolves once the watch has begun, with the promise of its answer after `ms`.
    watch: async ({ x, y, width, height }, ms) => {
      child.stdin.write(`watch ${x} ${y} ${width} ${height} ${ms}\n`);
      await next();
      return { result: next().then(JSON.parse) };
    },
    stop: () => child.kill(),
  };
}
