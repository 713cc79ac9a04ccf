import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";

// The desktop shell's page script, when the shell's sources are beside us:
// pages then talk to exactly what the shell injects.
const hostScript = resolve(import.meta.dirname, "../../desktop/src/framework/host/host.js");

// Stands in for the shell's side of the wire: every message is recorded in
// window.__shellCalls and answered with a JSON text {"ok": …} or {"err": "…"}.
const channel = `(() => {
  const calls = [];
  const answers = {
    desktop_info: { ok: { autostart: false, panel: true, shortcut: "⌥Espaço", toast: true, tray: true, updates: false, version: "0.1.0" } },
    system_info: { ok: { os: "linux", osVersion: "Debian 13", arch: "x86_64", cpus: 8, cpuModel: "AMD Ryzen 7 7840U", memTotalMb: 16384, appMemMb: 182 } },
    install_update: { err: "As atualizações automáticas só existem nas versões instaladas." },
  };
  Object.defineProperty(window, "__shellCalls", { value: calls });
  window.webkit = { messageHandlers: { kalvo: { postMessage: async (message) => {
    calls.push(JSON.parse(JSON.stringify(message)));
    return JSON.stringify(answers[message.cmd] || { ok: null });
  } } } };
})();`;

// Used only while the shell's script is not there: the same shape, same wire.
const fallbackHost = `(() => {
  const channel = window.webkit.messageHandlers.kalvo;
  const listeners = new Map();
  const invoke = async (cmd, args) => {
    const answer = JSON.parse(await channel.postMessage({ cmd, args: args ?? {} }));
    if ("err" in answer) throw answer.err;
    return answer.ok;
  };
  const listen = async (event, callback) => {
    await invoke("event|listen", { event });
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(callback);
    return () => { listeners.get(event).delete(callback); invoke("event|unlisten", { event }).catch(() => {}); };
  };
  window.__KALVO__ = Object.freeze({ invoke, listen });
  window.__KALVO_DELIVER__ = (batch) => { for (const [event, payload] of batch) for (const cb of listeners.get(event) ?? []) cb({ event, payload }); };
})();`;

export const usesShellScript = existsSync(hostScript);

export function simulatedHostScript(): string {
  return `${channel}\n${usesShellScript ? readFileSync(hostScript, "utf8") : fallbackHost}`;
}
