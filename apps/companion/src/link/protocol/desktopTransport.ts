// The local Link machine: the engine the shell runs, reached through the
// desktop commands and events instead of the hub.
import { OUTSIDE_DESKTOP, invokeDesktop } from "../../desktop/bridge/commands";
import { listenDesktopConfirmed } from "../../desktop/bridge/events";
import { desktopHost } from "../../desktop/bridge/host";
import { ShellEvent } from "../../desktop/bridge/shellEvents";
import type { EngineHealth } from "./linkDevice";
import type { LinkChannel, LinkTransport } from "./linkConnection";

export const AGENT_LINE = ShellEvent.agentLine;
export const AGENT_EXIT = ShellEvent.agentExit;

export function getEngineHealth(): Promise<EngineHealth> {
  if (!desktopHost()) return Promise.resolve({ available: false, version: null, path: "" });
  return invokeDesktop<EngineHealth>("engine_health");
}

async function openLocal(): Promise<LinkChannel> {
  if (!desktopHost()) throw new Error(OUTSIDE_DESKTOP);
  const stops: (() => void)[] = [];
  const release = () => stops.splice(0).forEach((stop) => stop());
  const channel: LinkChannel = {
    send(text) {
      invokeDesktop("agent_send", { line: text }).catch(() => channel.onclose?.());
    },
    close: release,
    onmessage: null,
    onclose: null,
  };
  // Both subscriptions are confirmed before the start, so no line written
  // after it is missed; a subscription that fails leaves none behind.
  const subscriptions = [
    listenDesktopConfirmed<unknown>(AGENT_LINE, (line) => {
      if (typeof line === "string") channel.onmessage?.(line);
    }),
    listenDesktopConfirmed(AGENT_EXIT, () => channel.onclose?.()),
  ];
  const settled = await Promise.allSettled(subscriptions);
  for (const s of settled) if (s.status === "fulfilled") stops.push(s.value);
  const failed = settled.find((s) => s.status === "rejected");
  if (failed) {
    release();
    throw failed.reason;
  }
  try {
    await invokeDesktop("agent_start");
  } catch (error) {
    release();
    throw error;
  }
  return channel;
}

export function desktopTransport(): LinkTransport {
  return { viaHub: false, keepAlive: false, open: openLocal };
}
