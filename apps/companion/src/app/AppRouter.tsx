import { Suspense, useEffect, useRef } from "react";
import { useAuth } from "../auth/useAuth";
import { LoginScreen } from "../auth/LoginScreen";
import { SESSION_ENDED_TEXT } from "../auth/session";
import { clearDesktop } from "../desktop/DesktopSync";
import { navigate, useLocation } from "../lib/navigation";
import { PaneLoading } from "../ui/PaneLoading";
import { MainApp } from "./MainApp";
import { DevicePage, ResetPasswordPage } from "./pages";
import { routeFor } from "./routes";

export function AppRouter() {
  const { ready, user, ended } = useAuth();
  const { pathname, search } = useLocation();
  // A sign-out, or a session the service ended (at start too); a reload that keeps the
  // sign-in, or a start without one, leaves the tray as it is.
  const signedIn = useRef(false);
  useEffect(() => {
    if (user) signedIn.current = true;
    else if (signedIn.current || ended) {
      signedIn.current = false;
      clearDesktop();
    }
  }, [user, ended]);
  if (!ready) return <PaneLoading />;
  const route = routeFor(pathname, search, user !== null);
  switch (route.kind) {
    case "home":
      return <MainApp />;
    case "login":
      return <LoginScreen notice={route.notice ?? (ended ? SESSION_ENDED_TEXT : undefined)} />;
    case "device":
      return (
        <Suspense fallback={<PaneLoading />}>
          <DevicePage user={user} initialCode={route.initialCode} onDone={() => navigate("/")} />
        </Suspense>
      );
    case "reset":
      return (
        <Suspense fallback={<PaneLoading />}>
          <ResetPasswordPage token={route.token} />
        </Suspense>
      );
  }
}
