// The desktop the end-to-end tests run on: Xvfb, openbox (no key bindings), xcompmgr and a
// session bus, with HOME and the XDG directories in a fresh folder. The app's single-instance
// socket lives in /tmp at a fixed path, so when the system allows it every process of the
// app runs in a private mount namespace whose /tmp is a folder of this run: parallel runs,
// and other instances on the machine, never meet.
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../../../..');
export const kalvoBinary = process.env.KALVO_BIN ?? path.join(repoRoot, 'build/desktop/kalvo');
export const IDENTIFIER = 'app.kalvo.desktop';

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
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  child.output = '';
  child.stdout.on('data', (chunk) => (child.output += chunk));
  child.stderr.on('data', (chunk) => (child.output += chunk));
  child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return child;
}

export function run(command, args, options = {}) {
  return new Promise((resolve) => {
    execFile(command, args, { timeout: 20000, ...options }, (error, stdout, stderr) =>
      resolve({ code: error ? (error.code ?? 1) : 0, stdout, stderr }),
    );
  });
}

async function startXvfb(env) {
  const [readFd, writeFd] = [3, 3];
  const child = spawn('Xvfb', ['-displayfd', String(writeFd), '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
    env,
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    child.stdio[readFd].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    child.on('exit', () => reject(new Error('Xvfb ended before it chose a display')));
  });
  return { child, display };
}

async function privateTmp(folder) {
  const holder = startProcess('unshare', [
    '--mount',
    '--propagation',
    'private',
    '--',
    'sh',
    '-c',
    'mount --bind "$1" /tmp && echo ready && exec sleep 1000000',
    'sh',
    folder,
  ]);
  const ready = await Promise.race([
    waitFor('the private /tmp', () => holder.output.includes('ready'), { timeout: 5000 }).then(() => true),
    holder.exited.then(() => false),
  ]).catch(() => false);
  if (!ready) {
    holder.kill('SIGKILL');
    return null;
  }
  return holder;
}

export async function startDesktop({ name = 'run' } = {}) {
  const base = fs.mkdtempSync(path.join('/var/tmp', `kalvo-e2e-${name}-`));
  const dirs = Object.fromEntries(
    ['home', 'data', 'cache', 'config', 'runtime', 'tmp'].map((d) => [d, path.join(base, d)]),
  );
  for (const dir of Object.values(dirs)) fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  fs.chmodSync(dirs.tmp, 0o1777);

  const env = {
    PATH: process.env.PATH,
    LANG: 'C.UTF-8',
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: dirs.cache,
    XDG_CONFIG_HOME: dirs.config,
    XDG_RUNTIME_DIR: dirs.runtime,
    NO_AT_BRIDGE: '1',
    GDK_BACKEND: 'x11',
  };
  const children = [];
  const holder = await privateTmp(dirs.tmp);
  // Inside the namespace, the app's /tmp is this run's folder; without it, the real /tmp.
  const tmp = holder ? dirs.tmp : '/tmp';
  const wrap = (command, args) => (holder ? ['nsenter', ['-t', String(holder.pid), '-m', '--', command, ...args]] : [command, args]);
  if (holder) children.push(holder);

  const xvfb = await startXvfb(env);
  children.push(xvfb.child);
  env.DISPLAY = xvfb.display;

  const bus = startProcess('dbus-daemon', ['--session', '--nofork', `--address=unix:path=${path.join(base, 'bus')}`, '--print-address=1'], { env });
  children.push(bus);
  env.DBUS_SESSION_BUS_ADDRESS = await waitFor('the session bus', () => bus.output.split('\n')[0].trim() || null);

  const rc = path.join(dirs.config, 'openbox-rc.xml');
  fs.copyFileSync(path.join(here, 'openbox-rc.xml'), rc);
  const openbox = startProcess('openbox', ['--config-file', rc], { env });
  children.push(openbox);
  await waitFor('openbox', async () => (await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env })).stdout.includes('window id'));
  children.push(startProcess('xcompmgr', [], { env }));

  const desktop = {
    base,
    env,
    dirs,
    isolated: Boolean(holder),
    socketPath: path.join(tmp, `${IDENTIFIER}_si.sock`),
    // Starts a process as the app would be started on this desktop.
    spawn(command, args = [], extraEnv = {}) {
      const [cmd, argv] = wrap(command, args);
      const child = startProcess(cmd, argv, { env: { ...env, ...extraEnv } });
      children.push(child);
      return child;
    },
    launch(args = []) {
      return desktop.spawn(kalvoBinary, args);
    },
    x(command, args) {
      return run(command, args, { env });
    },
    async stop() {
      for (const child of children.reverse()) {
        if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      }
      await Promise.all(children.map((child) => child.exited ?? Promise.resolve()));
      fs.rmSync(base, { recursive: true, force: true });
    },
  };
  return desktop;
}

// The app's top-level X windows: id, title, class, geometry and map state.
export async function appWindows(desktop) {
  const { stdout } = await desktop.x('xdotool', ['search', '--class', 'kalvo']);
  const windows = [];
  for (const id of stdout.split('\n').filter(Boolean)) {
    const info = (await desktop.x('xwininfo', ['-id', id])).stdout;
    const props = (await desktop.x('xprop', ['-id', id])).stdout;
    const width = Number(/Width: (\d+)/.exec(info)?.[1]);
    const height = Number(/Height: (\d+)/.exec(info)?.[1]);
    if (!props.includes('WM_NAME')) continue;
    windows.push({
      id,
      width,
      height,
      mapped: /Map State: IsViewable/.test(info),
      undecorated: /_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0/.test(props),
      type: /_NET_WM_WINDOW_TYPE\(ATOM\) = (\S+)/.exec(props)?.[1] ?? null,
      state: /_NET_WM_STATE\(ATOM\) = (.*)/.exec(props)?.[1] ?? '',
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
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}
