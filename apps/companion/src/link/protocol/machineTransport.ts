// How a Link machine is reached: this computer through the shell's engine,
// every other machine through the hub.
import { desktopTransport } from "./desktopTransport";
import { hubTransport } from "./hubTransport";
import type { TransportFactory } from "./linkManagers";
import { LOCAL_DEVICE_ID } from "./localDevice";

export const machineTransport =
  (id: string): TransportFactory =>
  () =>
    id === LOCAL_DEVICE_ID ? desktopTransport() : hubTransport(id);
