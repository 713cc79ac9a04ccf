import type { LinkChannel, LinkTransport } from "../src/link/linkConnection";

// A channel whose traffic the test reads and drives.
export class FakeChannel implements LinkChannel {
  sent: string[] = [];
  closed = false;
  onmessage: ((text: string) => void) | null = null;
  onclose: (() => void) | null = null;
  send(text: string) {
    this.sent.push(text);
  }
  close() {
    this.closed = true;
  }
  receive(message: unknown) {
    this.onmessage?.(typeof message === "string" ? message : JSON.stringify(message));
  }
  end() {
    this.onclose?.();
  }
  messages(): Record<string, unknown>[] {
    return this.sent.filter((t) => t !== "ping").map((t) => JSON.parse(t));
  }
}

// A transport whose opens the test settles one by one.
export class FakeTransport implements LinkTransport {
  opens: { resolve: (c: FakeChannel) => void; reject: (e: unknown) => void; at: number }[] = [];
  channels: FakeChannel[] = [];
  constructor(
    public viaHub = false,
    public keepAlive = false,
  ) {}
  open(): Promise<LinkChannel> {
    return new Promise((resolve, reject) => this.opens.push({ resolve, reject, at: Date.now() }));
  }
  // Settles the last open with a new channel.
  accept(): FakeChannel {
    const channel = new FakeChannel();
    this.channels.push(channel);
    this.opens.at(-1)!.resolve(channel);
    return channel;
  }
  refuse() {
    this.opens.at(-1)!.reject(new Error("recusado"));
  }
  get channel(): FakeChannel {
    return this.channels.at(-1)!;
  }
}

export const flush = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};
