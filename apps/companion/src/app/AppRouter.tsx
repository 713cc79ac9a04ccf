import { Suspense, useEffect } from "react";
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
  // a sign-out, or a stored sign-in the service refused; a reload that keeps
  // the sign-in leaves the tray as it was
  const signedOut = ready && user === null;
  useEffect(() => {
    if (signedOut) clearDesktop();
  }, [signedOut]);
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
          <DevicePage initialCode={route.initialCode} onDone={() => navigate("/")} />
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
