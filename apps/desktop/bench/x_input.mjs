// Real input with a precise start time: one long-lived XTest client, so a measurement starts
// when the key or button goes to the X server, not when a new xdotool process begins.
import { spawn } from "node:child_process";
import readline from "node:readline";

// Reads commands from stdin and answers each with the wall-clock time (ms) at which its press
// was flushed to the server: "key <keysym>…" presses in order and releases in reverse;
// "click <x> <y>" moves the pointer there, then presses and releases the left button.
const CLIENT = `
import ctypes, sys, time
x = ctypes.CDLL('libX11.so.6')
t = ctypes.CDLL('libXtst.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XStringToKeysym.restype = ctypes.c_ulong
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
for f in (t.XTestFakeKeyEvent, t.XTestFakeButtonEvent):
    f.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = ctypes.c_void_p(x.XOpenDisplay(None))
for line in sys.stdin:
    word = line.split()
    if word[0] == 'key':
        codes = [x.XKeysymToKeycode(d, x.XStringToKeysym(k.encode())) for k in word[1:]]
        for c in codes: t.XTestFakeKeyEvent(d, c, 1, 0)
        x.XSync(d, 0)
        at = time.time() * 1000
        for c in reversed(codes): t.XTestFakeKeyEvent(d, c, 0, 0)
    else:
        t.XTestFakeMotionEvent(d, -1, int(word[1]), int(word[2]), 0)
        x.XSync(d, 0)
        t.XTestFakeButtonEvent(d, 1, 1, 0)
        x.XSync(d, 0)
        at = time.time() * 1000
        t.XTestFakeButtonEvent(d, 1, 0, 0)
    x.XSync(d, 0)
    print(at, flush=True)
`;

export function startInput(env) {
  const child = spawn("python3", ["-c", CLIENT], { env, stdio: ["pipe", "pipe", "inherit"] });
  const answers = readline.createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const ask = async (line) => {
    child.stdin.write(`${line}\n`);
    const { value, done } = await answers.next();
    if (done) throw new Error("the input client ended");
    return Number(value);
  };
  return {
    key: (...keysyms) => ask(`key ${keysyms.join(" ")}`),
    click: (x, y) => ask(`click ${Math.round(x)} ${Math.round(y)}`),
    stop: () => child.kill(),
  };
}
