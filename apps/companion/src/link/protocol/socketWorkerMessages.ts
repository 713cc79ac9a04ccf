// What the page and the hub socket's worker tell each other.
export type ToSocketWorker = { kind: "open"; address: string } | { kind: "send"; text: string } | { kind: "close" };
export type FromSocketWorker = { kind: "open" } | { kind: "frames"; lines: string[] } | { kind: "close" };
