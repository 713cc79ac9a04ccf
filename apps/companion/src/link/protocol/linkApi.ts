// The hub's HTTP calls, with the user's bearer token through `request`.
import { request } from "../../lib/request";
import type { Device } from "./linkDevice";

export const linkApi = {
  devices: async (): Promise<Device[]> => {
    const body = await request<{ devices?: unknown }>("/link/devices");
    return Array.isArray(body?.devices) ? (body.devices as Device[]) : [];
  },
  ticket: async (): Promise<string> => {
    const body = await request<{ ticket?: unknown }>("/link/ticket", { method: "POST" });
    if (typeof body?.ticket !== "string" || !body.ticket) throw new Error("o hub não deu um bilhete");
    return body.ticket;
  },
};
