// Test-only page: one machine's workspace on its own, as the main screen would show it, served
// by Vite in the browser tests and built by the workspace benchmark. The query names the
// machine: ?device=<id>; without one it draws nothing. A transport set on the window before
// the page loads (`__transport`, the benchmark's scripted agent) replaces the hub's.
import "../src/styles/index.css";
import { createRoot } from "react-dom/client";
import { openLinkSocket } from "../src/link/protocol/hubTransport";
import type { LinkTransport } from "../src/link/protocol/linkConnection";
import type { Device } from "../src/link/protocol/linkDevice";
import { linkSessionCache } from "../src/link/protocol/sessionCache";
import { LinkWorkspace } from "../src/link/workspace/LinkWorkspace";
import { warmMarkdown } from "../src/markdown/warmUp";

const query = new URLSearchParams(location.search);
const id = query.get("device") ?? "";
const device: Device = {
  id,
  name: query.get("name") ?? id,
  platform: null,
  version: null,
  cwd: null,
  firstSeen: 0,
  lastSeen: 0,
  online: true,
  clients: 0,
};
const harness = window as unknown as {
  __transport?: LinkTransport;
  __openLinkSocket: typeof openLinkSocket;
  __deviceChanges: Device[];
  __linkCache: typeof linkSessionCache;
  __closeWorkspace: () => void;
};
harness.__deviceChanges = [];
harness.__linkCache = linkSessionCache;
// the hub's socket, for a transport of a test's own address
harness.__openLinkSocket = openLinkSocket;

const host = document.createElement("div");
document.body.replaceChildren(host);
const root = createRoot(host);
// the page left, as the main screen leaves it: the machine's manager is released
harness.__closeWorkspace = () => root.unmount();
if (id)
  root.render(
    <div className="main-app">
      <main className="main-pane">
        <LinkWorkspace
          device={device}
          transport={harness.__transport}
          sidebarCollapsed={false}
          onOpenSidebar={() => undefined}
          onToggleSidebar={() => undefined}
          onDeviceChange={(record) => harness.__deviceChanges.push(record)}
        />
      </main>
    </div>,
  );
// as the app's start does for the main window, where this page is shown
warmMarkdown();
