// Test-only page: the page for connecting a machine on its own, without the main screen
// around it; served by Vite in the browser tests, bundled into the real shell's main window by the
// desktop test. The query says what the main screen would pass: ?devices=1, ?collapsed=1.
import "../src/styles/index.css";
import { createRoot } from "react-dom/client";
import { LinkSetup } from "../src/link/LinkSetup";

const query = new URLSearchParams(location.search);
const calls: string[] = [];
(window as unknown as { __setupCalls: string[] }).__setupCalls = calls;

const host = document.createElement("div");
document.body.replaceChildren(host);
createRoot(host).render(
  <div className="flex h-dvh">
    <LinkSetup
      hasDevices={query.has("devices")}
      sidebarCollapsed={query.has("collapsed")}
      onOpenSidebar={() => calls.push("open")}
      onToggleSidebar={() => calls.push("toggle")}
    />
  </div>,
);
