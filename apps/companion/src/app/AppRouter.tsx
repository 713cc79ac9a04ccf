import { Suspense, useEffect, useRef } from "react";
import { useAuth } from "../auth/useAuth";
import { LoginScreen } from "../auth/LoginScreen";
import { clearDesktop } from "../desktop/DesktopSync";
import { navigate, useLocation } from "../lib/navigation";
import { PaneLoading } from "../ui/PaneLoading";
import { MainApp } from "./MainApp";
import { DevicePage, ResetPasswordPage } from "./pages";
import { routeFor } from "./routes";

export function AppRouter() {
  const { ready, user } = useAuth();
  const { pathname, search } = useLocation();
  // A sign-out; a reload that keeps the sign-in, or a start without one,
  // leaves the tray as it is.
  const signedIn = useRef(false);
  useEffect(() => {
    if (user) signedIn.current = true;
    else if (signedIn.current) {
      signedIn.current = false;
      clearDesktop();
    }
  }, [user]);
  if (!ready) return <PaneLoading />;
  const route = routeFor(pathname, search, user !== null);
  switch (route.kind) {
    case "home":
      return <MainApp />;
    case "login":
      return <LoginScreen notice={route.notice} />;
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
