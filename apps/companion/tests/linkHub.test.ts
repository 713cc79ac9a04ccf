// The hub transport and the session manager against the stand-in Link hub, with
// the stand-in agent linked to it as a machine.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";

const config = vi.hoisted(() => ({ apiBaseUrl: "" }));
vi.mock("../src/lib/config", () => ({
  get apiBaseUrl() {
    return config.apiBaseUrl;
  },
  agentExtensionNamespace: "_kalvo",
}));

import { hubSocketAddress, hubTransport, openLinkSocket } from "../src/link/protocol/hubTransport";
import { linkApi } from "../src/link/protocol/linkApi";
import type { Device } from "../src/link/protocol/linkDevice";
import { LinkSessionManager } from "../src/link/protocol/sessionManager";
import { engineBuilt, MemoryCache, until } from "./linkEngine";
import { kalvoLink, linkMachine, startHub, type Hub, type LinkedMachine } from "./linkHubPeers";

let hub: Hub;
let token: string;
const machines: LinkedMachine[] = [];
const managers: LinkSessionManager[] = [];

beforeAll(async () => {
  hub = await startHub();
  config.apiBaseUrl = hub.apiUrl;
  token = await hub.login();
});
afterAll(async () => {
  await hub?.close();
});
afterEach(() => {
  managers.splice(0).forEach((m) => m.dispose());
  machines.splice(0).forEach((m) => m.stop());
});

// `kalvo link` itself, or a bridge of ours that also records what the agent was sent.
async function machine(id: string, recorded = false) {
  const linked = recorded ? await linkMachine(hub, id) : await kalvoLink(hub, token, id);
  machines.push(linked);
  return linked;
}

function manager(id: string) {
  localStorage.setItem("kalvo_token", token);
  const m = new LinkSessionManager(hubTransport(id), { id, name: id } as Device, { cache: new MemoryCache() });
  managers.push(m);
  m.start();
  return m;
}

const ready = (m: LinkSessionManager) => until(m, "online and listed", (s) => s.status === "online" && s.sessionsLoaded, 30_000);
const setOnline = (device: string, online: boolean) => hub.call("POST", "/__control/link/machine", { device, online });

describe.skipIf(!engineBuilt())("Link through the stand-in hub", { timeout: 90_000 }, () => {
  it("lists the machines and opens a session on one whose id has a slash and a space", async () => {
    const id = "casa/portátil do joão";
    const linked = await machine(id);
    localStorage.setItem("kalvo_token", token);
    expect((await linkApi.devices()).find((d) => d.id === id)).toMatchObject({ online: true });
    const m = manager(id);
    const state = await ready(m);
    expect(state.device).toMatchObject({ id, online: true, clients: 1 });
    expect(state.agent?.cwd).toBe(`${linked.home}/project`);
    await m.send("olá");
    expect(m.getSnapshot().active!.items.some((i) => i.kind === "agent")).toBe(true);
  });

  it("a ticket works once: the second socket with it is refused", async () => {
    await machine("m-ticket");
    localStorage.setItem("kalvo_token", token);
    const ticket = await linkApi.ticket();
    const first = await openLinkSocket(hubSocketAddress(hub.apiUrl, ticket, "m-ticket"));
    await expect(openLinkSocket(hubSocketAddress(hub.apiUrl, ticket, "m-ticket"))).rejects.toThrow("não foi possível ligar");
    first.close();
  });

  it("two clients on one machine: the request answered by one is dropped by the other without an answer", async () => {
    await machine("m-two");
    const a = manager("m-two");
    const b = manager("m-two");
    await Promise.all([ready(a), ready(b)]);
    await until(a, "both clients counted", (s) => s.device?.clients === 2);
    void a.send("editar o README");
    const asked = await until(a, "the request in A", (s) => s.requests.length === 1);
    await until(b, "the request in B", (s) => s.requests.length === 1);
    a.answer(asked.requests[0]!.id, "permitir");
    const inB = await until(b, "the request gone from B", (s) => s.requests.length === 0);
    expect(inB.error).toBeNull();
    const done = await until(a, "A's turn", (s) => !s.active!.running, 15_000);
    expect(done.active!.items.find((i) => i.id === asked.requests[0]!.toolCallId)).toMatchObject({ status: "completed" });
  });

  it("a machine going offline and back: offline, online, the protocol again and the open session reloaded", async () => {
    const linked = await machine("m-flaky", true);
    const m = manager("m-flaky");
    await ready(m);
    await m.send("resume o projeto");
    const before = m.getSnapshot().active!;
    expect((await setOnline("m-flaky", false)).status).toBe(200);
    await until(m, "offline", (s) => s.status === "offline" && s.device?.online === false);
    const heard = linked.methods.length;
    await setOnline("m-flaky", true);
    const back = await until(m, "reloaded", (s) => s.status === "online" && !s.opening && s.active?.items[0]?.id === "h0");
    expect(linked.methods.slice(heard)).toEqual(["initialize", "session/list", "_kalvo/sessions/list", "session/load"]);
    expect(back.active!.id).toBe(before.id);
    expect(back.active!.items.filter((i) => i.kind === "user")).toHaveLength(1);
  });
});
