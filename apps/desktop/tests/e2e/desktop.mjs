// The desktop the end-to-end tests run on: Xvfb, openbox (no key bindings unless asked for its
// stock ones), xcompmgr and a session bus, with HOME and the XDG directories in a fresh folder,
// and on demand a tray host (trayer for XEmbed, xfce4-panel for StatusNotifierItem) and dunst. The app's single-instance
// socket lives in /tmp at a fixed path, so when the system allows it every process of the
// app runs in a private mount namespace whose /tmp is a folder of this run: parallel runs,
// and other instances on the machine, never meet.
import { execFile, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../../../..");
// KALVO_BIN is the engine's own variable: the app reads it, so the app binary is overridden apart.
export const kalvoBinary = process.env.KALVO_APP_BINARY ?? path.join(repoRoot, "build/desktop/kalvo");
export const standInEngine = path.join(repoRoot, "dev/engine/bin/kalvo");
export const IDENTIFIER = "app.kalvo.desktop";

export async function waitFor(what, probe, { timeout = 15000, interval = 100 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await sleep(interval);
  }
}

function startProcess(command, args, options) {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options });
  child.output = "";
  child.stdout.on("data", (chunk) => (child.output += chunk));
  child.stderr.on("data", (chunk) => (child.output += chunk));
  child.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  return child;
}

export function run(command, args, options = {}) {
  return new Promise((resolve) => {
    execFile(command, args, { timeout: 20000, ...options }, (error, stdout, stderr) =>
      resolve({ code: error ? (error.code ?? 1) : 0, stdout, stderr }),
    );
  });
}

async function startXvfb(env, screen) {
  const [readFd, writeFd] = [3, 3];
  // -noreset: the server would drop the typed-letter key map whenever its last client leaves.
  const args = ["-displayfd", String(writeFd), "-screen", "0", `${screen}x24`, "-nolisten", "tcp", "-noreset"];
  const child = spawn("Xvfb", args, {
    env,
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    child.stdio[readFd].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(`:${text.trim()}`);
    });
    child.on("exit", () => reject(new Error("Xvfb ended before it chose a display")));
  });
  return { child, display };
}

async function privateTmp(folder) {
  const holder = startProcess("unshare", [
    "--mount",
    "--propagation",
    "private",
    "--",
    "sh",
    "-c",
    // A checkout that itself lives under /tmp stays where it is inside the private /tmp.
    'if [ -n "$2" ]; then mkdir -p "$1/$2" && mount --bind "/tmp/$2" "$1/$2" || exit 1; fi; ' +
      'mount --rbind "$1" /tmp && echo ready && exec sleep 1000000',
    "sh",
    folder,
    repoRoot.startsWith("/tmp/") ? path.relative("/tmp", repoRoot) : "",
  ]);
  const ready = await Promise.race([
    waitFor("the private /tmp", () => holder.output.includes("ready"), { timeout: 5000 }).then(() => true),
    holder.exited.then(() => false),
  ]).catch(() => false);
  if (!ready) {
    holder.kill("SIGKILL");
    return null;
  }
  return holder;
}

// The accented letters the tests type, each given a key code of its own once. Without one,
// `xdotool type` remaps a spare key code for every such letter and puts it back after the key
// event: a loaded app that reads the map late then gets another letter, or none.
const TYPED_LETTERS = [
  "aacute",
  "agrave",
  "acircumflex",
  "atilde",
  "ccedilla",
  "eacute",
  "ecircumflex",
  "iacute",
  "oacute",
  "ocircumflex",
  "otilde",
  "uacute",
];
// Spare codes left for xdotool's own remapping of anything else.
const SPARE_CODES = 3;

async function mapTypedLetters(env) {
  const keymap = async () => (await run("xmodmap", ["-pke"], { env })).stdout;
  let map = await keymap();
  const free = [...map.matchAll(/^keycode\s+(\d+) =\s*$/gm)].map((m) => m[1]);
  for (const letter of TYPED_LETTERS) {
    // A free code with no key behind it in the server's XKB map takes no symbols: the next one.
    while (!map.includes(`= ${letter} `)) {
      if (free.length <= SPARE_CODES) throw new Error(`no free key code for ${letter}`);
      await run("xmodmap", ["-e", `keycode ${free.shift()} = ${letter} ${letter[0].toUpperCase()}${letter.slice(1)}`], { env });
      map = await keymap();
    }
  }
}

const TRAYER_ARGS = ["--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100", "--height", "28"];

// `screen` is WIDTHxHEIGHT; `openbox` is 'bare' (no key bindings), 'stock' (its own Alt+Space
// binding kept) or null; `tray` is null, 'trayer' or 'xfce4-panel'; `notifications` starts dunst.
export async function startDesktop({
  name = "run",
  screen = "1920x1080",
  openbox = "bare",
  tray = null,
  notifications = false,
} = {}) {
  const base = fs.mkdtempSync(path.join("/var/tmp", `kalvo-e2e-${name}-`));
  const dirs = Object.fromEntries(["home", "data", "cache", "config", "runtime", "tmp"].map((d) => [d, path.join(base, d)]));
  for (const dir of Object.values(dirs)) fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  fs.chmodSync(dirs.tmp, 0o1777);

  const env = {
    PATH: process.env.PATH,
    LANG: "C.UTF-8",
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: dirs.cache,
    XDG_CONFIG_HOME: dirs.config,
    XDG_RUNTIME_DIR: dirs.runtime,
    NO_AT_BRIDGE: "1",
    GDK_BACKEND: "x11",
    KALVO_BIN: standInEngine,
  };
  const children = [];
  try {
    return await startIn(base, env, dirs, children, { screen, openbox, tray, notifications });
  } catch (error) {
    // A desktop that did not come up is taken down whole: left running, its
    // processes would keep the test file from ever ending.
    await stopAll(children);
    const died = children
      .filter((c) => c.exitCode !== null && c.output)
      .map((c) => `${c.spawnfile} (exit ${c.exitCode}): ${c.output.trim()}`);
    throw new Error([error.message, ...died].join("\n"));
  }
}

async function stopAll(children) {
  for (const child of [...children].reverse()) {
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
  }
  await Promise.all(children.map((child) => child.exited ?? Promise.resolve()));
}

async function startIn(base, env, dirs, children, { screen, openbox, tray, notifications }) {
  const holder = await privateTmp(dirs.tmp);
  // Inside the namespace, the app's /tmp is this run's folder; without it, the real /tmp.
  const tmp = holder ? dirs.tmp : "/tmp";
  const wrap = (command, args) =>
    holder ? ["nsenter", ["-t", String(holder.pid), "-m", "--", command, ...args]] : [command, args];
  if (holder) children.push(holder);

  const xvfb = await startXvfb(env, screen);
  children.push(xvfb.child);
  env.DISPLAY = xvfb.display;
  // Before any client grabs keys: a new key map makes openbox grab its keys again, and a
  // client starting in that gap would take Alt+Space from it.
  await mapTypedLetters(env);

  const bus = startProcess(
    "dbus-daemon",
    ["--session", "--nofork", `--address=unix:path=${path.join(base, "bus")}`, "--print-address=1"],
    { env },
  );
  children.push(bus);
  env.DBUS_SESSION_BUS_ADDRESS = await waitFor("the session bus", () => bus.output.split("\n")[0].trim() || null);

  if (openbox) {
    const rc = path.join(dirs.config, "openbox-rc.xml");
    fs.copyFileSync(openbox === "stock" ? "/etc/xdg/openbox/rc.xml" : path.join(here, "openbox-rc.xml"), rc);
    // Openbox runs its start-up command once its keys are grabbed; its mark on the screen
    // comes before them.
    const ready = path.join(dirs.config, "openbox-ready");
    const startWm = () => {
      const wm = startProcess("openbox", ["--config-file", rc, "--startup", `touch '${ready}'`], { env });
      children.push(wm);
      return wm;
    };
    // A window manager that quit before it took the screen is started once more.
    let wm = startWm();
    let again = true;
    await waitFor("openbox", async () => {
      if (wm.exitCode !== null && again) {
        again = false;
        wm = startWm();
      }
      return fs.existsSync(ready);
    });
  }
  children.push(startProcess("xcompmgr", [], { env }));
  const hasBusName = async (busName) =>
    (
      await run(
        "gdbus",
        [
          "call",
          "--session",
          "-d",
          "org.freedesktop.DBus",
          "-o",
          "/org/freedesktop/DBus",
          "-m",
          "org.freedesktop.DBus.NameHasOwner",
          busName,
        ],
        { env },
      )
    ).stdout.includes("true");
  if (tray === "trayer") {
    children.push(startProcess("trayer", TRAYER_ARGS, { env }));
    await waitFor("the XEmbed tray", async () =>
      (await run("xwininfo", ["-root", "-tree"], { env })).stdout.includes('"trayer"'),
    );
  } else if (tray === "xfce4-panel") {
    // xfconfd, started by the bus, reads the panel's configuration from this folder.
    fs.cpSync(path.join(here, "xfce4-panel"), path.join(dirs.config, "xfce4"), { recursive: true });
    children.push(startProcess("xfce4-panel", ["--disable-wm-check"], { env }));
    await waitFor("the StatusNotifierWatcher", () => hasBusName("org.kde.StatusNotifierWatcher"));
  }
  if (notifications) {
    children.push(startProcess("dunst", [], { env }));
    await waitFor("the notification daemon", () => hasBusName("org.freedesktop.Notifications"));
  }

  const desktop = {
    base,
    env,
    dirs,
    isolated: Boolean(holder),
    xServer: xvfb.child,
    socketPath: path.join(tmp, `${IDENTIFIER}_si.sock`),
    // Starts a process as the app would be started on this desktop.
    spawn(command, args = [], extraEnv = {}) {
      const [cmd, argv] = wrap(command, args);
      const child = startProcess(cmd, argv, { env: { ...env, ...extraEnv } });
      children.push(child);
      return child;
    },
    launch(args = [], extraEnv = {}) {
      return desktop.spawn(kalvoBinary, args, extraEnv);
    },
    x(command, args) {
      return run(command, args, { env });
    },
    // A method call on the session bus; the reply in gdbus's text form.
    async gdbus(dest, object, method, ...args) {
      const { code, stdout, stderr } = await run(
        "gdbus",
        ["call", "--session", "-d", dest, "-o", object, "-m", method, "--", ...args],
        { env },
      );
      if (code !== 0) throw new Error(`${method}: ${stderr}`);
      return stdout.trim();
    },
    async stop() {
      await stopAll(children);
      try {
        fs.rmSync(base, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
      } catch {
        // WebKit's helper processes end after the app and may still be writing its cache: a
        // folder left in /var/tmp then is no failure of the test.
      }
    },
  };
  return desktop;
}

// The app's top-level X windows: id, title, class, geometry and map state.
export async function appWindows(desktop) {
  const { stdout } = await desktop.x("xdotool", ["search", "--class", "kalvo"]);
  const windows = [];
  for (const id of stdout.split("\n").filter(Boolean)) {
    const info = (await desktop.x("xwininfo", ["-id", id])).stdout;
    const props = (await desktop.x("xprop", ["-id", id])).stdout;
    const width = Number(/Width: (\d+)/.exec(info)?.[1]);
    const height = Number(/Height: (\d+)/.exec(info)?.[1]);
    if (!props.includes("WM_NAME")) continue;
    windows.push({
      id,
      width,
      height,
      mapped: /Map State: IsViewable/.test(info),
      undecorated: /_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0/.test(props),
      type: /_NET_WM_WINDOW_TYPE\(ATOM\) = (\S+)/.exec(props)?.[1] ?? null,
      state: /_NET_WM_STATE\(ATOM\) = (.*)/.exec(props)?.[1] ?? "",
      depth: Number(/Depth: (\d+)/.exec(info)?.[1]),
    });
  }
  return windows;
}

// The socket file's identity (a recreated file may reuse the inode number, not its times),
// or null when there is none.
export function socketIdentity(socketPath) {
  try {
    const stat = fs.statSync(socketPath, { bigint: true });
    return stat.isSocket() ? `${stat.ino}@${stat.ctimeNs}` : null;
  } catch {
    return null;
  }
}

export function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A window's geometry and map state from xwininfo, or null once it is gone.
export async function geometry(desktop, id) {
  const { code, stdout } = await desktop.x("xwininfo", ["-id", id]);
  if (code !== 0) return null;
  const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(stdout)[1]);
  return {
    x: num("Absolute upper-left X"),
    y: num("Absolute upper-left Y"),
    width: num("Width"),
    height: num("Height"),
    mapped: /Map State: IsViewable/.test(stdout),
  };
}

// The app's window of that width (the shell's windows are all titled "Kalvo").
export async function windowOfWidth(desktop, width) {
  const { stdout } = await desktop.x("xdotool", ["search", "--name", "^Kalvo$"]);
  for (const id of stdout.split("\n").filter(Boolean)) {
    if ((await geometry(desktop, id))?.width === width) return id;
  }
  return null;
}

// Processes by pid from /proc: parent, state letter and command line.
function processInfo(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0").filter(Boolean);
    return { pid, state: fields[0], ppid: Number(fields[1]), cmdline };
  } catch {
    return null;
  }
}

export function processExists(pid) {
  return processInfo(pid) !== null;
}

// Running still: neither gone nor a zombie.
export function processLive(pid) {
  const info = processInfo(pid);
  return info !== null && info.state !== "Z";
}

// A live (not zombie) process's children.
export function childrenOf(pid) {
  return fs
    .readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map((name) => processInfo(Number(name)))
    .filter((info) => info && info.ppid === pid);
}

// The close button's request, as a window manager passes it on: WM_DELETE_WINDOW.
const CLOSE_SCRIPT = `
import ctypes, sys
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int), ('display', ctypes.c_void_p),
                ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong), ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [('xclient', ClientMessage), ('pad', ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
win = int(sys.argv[1], 0)
ev = Event()
ev.xclient.type = 33
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b'WM_PROTOCOLS', 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(d, b'WM_DELETE_WINDOW', 0)
x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush(d)
`;

export function requestClose(desktop, id) {
  return desktop.x("python3", ["-c", CLOSE_SCRIPT, id]);
}
