// Test-only entry: the desktop end-to-end test bundles this file and runs it
// in the real shell's main window through WebDriver. It is not part of the app.
import { desktopTransport } from "../src/link/protocol/desktopTransport";
import type { LinkChannel, LinkTransport } from "../src/link/protocol/linkConnection";
import { LinkSessionManager } from "../src/link/protocol/sessionManager";

interface Harness {
  statuses: { status: string; at: number }[];
  lines: number;
  manager: LinkSessionManager;
  state(): unknown;
}

// Counts the lines that reach the connection.
function counted(base: LinkTransport, harness: Pick<Harness, "lines">): LinkTransport {
  return {
    ...base,
    open: async () => {
      const inner = await base.open();
      const outer: LinkChannel = { send: (t) => inner.send(t), close: () => inner.close(), onmessage: null, onclose: null };
      inner.onmessage = (text) => {
        harness.lines += 1;
        outer.onmessage?.(text);
      };
      inner.onclose = () => outer.onclose?.();
      return outer;
    },
  };
}

const harness = { statuses: [], lines: 0 } as unknown as Harness;
harness.manager = new LinkSessionManager(counted(desktopTransport(), harness), {
  id: "este-computador",
  name: "Este computador",
  platform: null,
  version: null,
  cwd: null,
  firstSeen: 0,
  lastSeen: 0,
  online: true,
  clients: 1,
});
harness.manager.subscribe(() => {
  const { status } = harness.manager.getSnapshot();
  if (harness.statuses.at(-1)?.status !== status) harness.statuses.push({ status, at: performance.now() });
});
harness.state = () => harness.manager.getSnapshot();
(window as unknown as { __linkHarness: Harness }).__linkHarness = harness;
harness.manager.start();
