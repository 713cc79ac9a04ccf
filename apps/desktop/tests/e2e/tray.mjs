// Reading the app's tray icon from outside: the XEmbed icon in trayer, the StatusNotifierItem
// and its dbusmenu on the bus, and whether Alt+Space is grabbed on the root window.
import { waitFor } from "./desktop.mjs";

// The status icon's window sits inside trayer's panel and carries the tooltip as its title.
export function embeddedIcon(desktop) {
  return waitFor("the embedded icon", async () => {
    const tree = (await desktop.x("xwininfo", ["-root", "-tree"])).stdout;
    const panelAt = tree.indexOf('"panel": ("panel" "trayer")');
    const m =
      panelAt >= 0 &&
      tree
        .slice(panelAt)
        .match(/(0x[0-9a-f]+) "Kalvo[^"]*": \("kalvo" "Kalvo"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)/);
    return m && m[2] > 1 && { id: m[1], width: +m[2], height: +m[3], x: +m[4], y: +m[5] };
  });
}

// The item registered with the watcher: properties in gdbus's text form, the pixmap as bytes,
// and menu items activated by label through dbusmenu.
export async function sniItem(desktop) {
  const watcher = () =>
    desktop.gdbus(
      "org.kde.StatusNotifierWatcher",
      "/StatusNotifierWatcher",
      "org.freedesktop.DBus.Properties.Get",
      "org.kde.StatusNotifierWatcher",
      "RegisteredStatusNotifierItems",
    );
  const name = (
    await waitFor("the registered item", async () => (await watcher()).match(/org\.kde\.StatusNotifierItem-\d+-\d+/))
  )[0];
  const item = {
    name,
    call: (method, ...args) => desktop.gdbus(name, "/StatusNotifierItem", method, ...args),
    prop: (prop) => item.call("org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", prop),
    async pixmap() {
      const text = await item.prop("IconPixmap");
      const [, width, height] = /^\(<\[\((\d+), (\d+), \[byte /.exec(text) ?? [];
      return {
        width: Number(width),
        height: Number(height),
        bytes: [...text.matchAll(/0x([0-9a-f]{2})/g)].map((m) => parseInt(m[1], 16)),
      };
    },
    // An item that ends the app may take the bus connection with it before the reply.
    async menuItem(label, { endsApp = false } = {}) {
      const layout = await desktop.gdbus(name, "/MenuBar", "com.canonical.dbusmenu.GetLayout", "0", "-1", "[]");
      const entry = [...layout.matchAll(/\((\d+), \{([^{}]*)\}/g)].find((m) => m[2].includes(`'label': <'${label}'>`));
      if (!entry) throw new Error(`no menu item ${label} in ${layout}`);
      const clicked = desktop.gdbus(name, "/MenuBar", "com.canonical.dbusmenu.Event", entry[1], "clicked", "<0>", "0");
      await (endsApp ? clicked.catch(() => undefined) : clicked);
    },
  };
  return item;
}

// Tries to grab Mod1+space itself: BadAccess means another client holds it.
const PROBE = `
import ctypes
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
d = ctypes.c_void_p(x.XOpenDisplay(None))
failed = []
handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda dpy, ev: failed.append(1) or 0)
x.XSetErrorHandler(handler)
code = x.XKeysymToKeycode(d, ctypes.c_ulong(0x20))
x.XGrabKey(d, code, 8, ctypes.c_ulong(x.XDefaultRootWindow(d)), 0, 1, 1)
x.XSync(d, 0)
print('taken' if failed else 'free')
`;

export async function keyIsGrabbed(desktop) {
  const { stdout } = await desktop.x("python3", ["-c", PROBE]);
  if (!/taken|free/.test(stdout)) throw new Error(`key probe: ${stdout}`);
  return stdout.includes("taken");
}
