// The text a client holds as the X PRIMARY selection, read as UTF-8 the way a pasting client
// asks for it: tells a test what a native entry really contains, not what was typed into it.
const CLIENT = `
import ctypes, sys, time
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XConvertSelection.argtypes = [ctypes.c_void_p] + [ctypes.c_ulong] * 5
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
d = ctypes.c_void_p(x.XOpenDisplay(None))
w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
atom = lambda n: x.XInternAtom(d, n, 0)
prop = atom(b'KALVO_SELECTION')
x.XConvertSelection(d, atom(b'PRIMARY'), atom(b'UTF8_STRING'), prop, w, 0)
event = ctypes.create_string_buffer(192)
end = time.time() + 2
while time.time() < end:
    if not x.XPending(d):
        time.sleep(0.01)
        continue
    x.XNextEvent(d, event)
    if ctypes.c_int.from_buffer(event).value != 31:  # SelectionNotify
        continue
    kind, fmt, count, rest, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    x.XGetWindowProperty(d, w, prop, 0, 1 << 20, 1, 0, ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                         ctypes.byref(rest), ctypes.byref(data))
    if data.value:
        sys.stdout.write(ctypes.string_at(data.value, count.value).decode('utf-8', 'replace'))
    break
`;

export async function primarySelection(desktop) {
  return (await desktop.x("python3", ["-c", CLIENT])).stdout;
}
