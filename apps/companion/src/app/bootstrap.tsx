import { StrictMode, Suspense } from "react";
import { createRoot, type Root } from "react-dom/client";
import { AuthProvider } from "../auth/useAuth";
import { desktopHost, isMacDesktop } from "../desktop/bridge/host";
import { hardenDesktop } from "../desktop/hardening";
import { reportDrawnWhenShown } from "../desktop/mainDrawn";
import { pageClasses, selectPage, type DesktopPage } from "../desktop/pageSelection";
import { warmMarkdown } from "../markdown/warmUp";
import { warmConversation } from "../conversation/warmConversation";
import { ErrorBoundary } from "../ui/ErrorBoundary";
import { PageToasts } from "../ui/PageToasts";
import { AppRouter } from "./AppRouter";
import { QuickPanel, ToastPanel, TrayPanel } from "./pages";
import { loadWebFonts } from "./webFonts";

const desktopPages = { quick: QuickPanel, tray: TrayPanel, toast: ToastPanel } satisfies Record<DesktopPage, unknown>;

// The service worker serves the browser deployment only; desktop windows
// always load their pages from the executable.
function registerServiceWorker(): void {
  if (desktopHost() || !("serviceWorker" in navigator)) return;
  const register = () => void navigator.serviceWorker.register("/sw.js").catch(() => undefined);
  if (document.readyState === "complete") register();
  else window.addEventListener("load", register, { once: true });
}

export function bootstrap(root: HTMLElement): Root {
  const html = document.documentElement;
  if (isMacDesktop()) html.classList.add("mac-desktop");
  hardenDesktop();
  const search = window.location.search;
  for (const name of pageClasses(search)) html.classList.add(name);
  loadWebFonts();

  const page = selectPage(search);
  const Page = page === "app" ? null : desktopPages[page];
  const reactRoot = createRoot(root);
  reactRoot.render(
    <StrictMode>
      {Page ? (
        <Suspense fallback={null}>
          <Page />
        </Suspense>
      ) : (
        <AuthProvider>
          <ErrorBoundary>
            <AppRouter />
            {!desktopHost() && <PageToasts />}
          </ErrorBoundary>
        </AuthProvider>
      )}
    </StrictMode>,
  );
  registerServiceWorker();
  // the main window draws agent text; the small pages never do
  if (!Page) {
    warmMarkdown();
    warmConversation();
    if (desktopHost()) reportDrawnWhenShown();
  }
  return reactRoot;
}
