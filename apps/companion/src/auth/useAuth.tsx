import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { onTokenDropped } from "../lib/token";
import { endSession, restoreSession, signIn as startSession, signOut as endByUser, type SignedIn } from "./session";
import type { Tenant, User } from "../lib/types";

interface AuthValue {
  ready: boolean;
  user: User | null;
  tenant: Tenant | null;
  // the session ended without the user asking (the service refused it), until the next sign-in
  ended: boolean;
  signIn: (email: string, password: string) => Promise<void>;
  signOut: () => Promise<void>;
}

const AuthContext = createContext<AuthValue | null>(null);

export function AuthProvider({ children }: { children: ReactNode }) {
  const [ready, setReady] = useState(false);
  const [session, setSession] = useState<SignedIn | null>(null);
  const [ended, setEnded] = useState(false);
  const current = useRef(session);
  current.current = session;

  useEffect(() => {
    let live = true;
    void restoreSession().then((s) => {
      if (!live) return;
      setSession(s === "ended" ? null : s);
      setEnded(s === "ended");
      setReady(true);
    });
    return () => {
      live = false;
    };
  }, []);

  // A call refused by the service, here or in another window, is a sign-out nobody asked for.
  useEffect(
    () =>
      onTokenDropped(() => {
        const left = current.current;
        if (!left) return;
        current.current = null;
        setSession(null);
        setEnded(true);
        void endSession(left);
      }),
    [],
  );

  const signIn = useCallback(async (email: string, password: string) => {
    const s = await startSession(email, password);
    setEnded(false);
    setSession(s);
  }, []);
  const signOut = useCallback(async () => {
    current.current = null; // the calls it cuts short are refused: not a session that ended
    await endByUser(session);
    setSession(null);
  }, [session]);

  const value = useMemo(
    () => ({ ready, user: session?.user ?? null, tenant: session?.tenant ?? null, ended, signIn, signOut }),
    [ready, session, ended, signIn, signOut],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthValue {
  const value = useContext(AuthContext);
  if (!value) throw new Error("useAuth outside AuthProvider");
  return value;
}
