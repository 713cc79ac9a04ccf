import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { restoreSession, signIn as startSession, signOut as endSession, type SignedIn } from "./session";
import type { Tenant, User } from "../lib/types";

interface AuthValue {
  ready: boolean;
  user: User | null;
  tenant: Tenant | null;
  signIn: (email: string, password: string) => Promise<void>;
  signOut: () => Promise<void>;
}

const AuthContext = createContext<AuthValue | null>(null);

export function AuthProvider({ children }: { children: ReactNode }) {
  const [ready, setReady] = useState(false);
  const [session, setSession] = useState<SignedIn | null>(null);

  useEffect(() => {
    let live = true;
    void restoreSession().then((s) => {
      if (!live) return;
      setSession(s);
      setReady(true);
    });
    return () => {
      live = false;
    };
  }, []);

  const signIn = useCallback(async (email: string, password: string) => {
    setSession(await startSession(email, password));
  }, []);
  const signOut = useCallback(async () => {
    await endSession(session);
    setSession(null);
  }, [session]);

  const value = useMemo(
    () => ({ ready, user: session?.user ?? null, tenant: session?.tenant ?? null, signIn, signOut }),
    [ready, session, signIn, signOut],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthValue {
  const value = useContext(AuthContext);
  if (!value) throw new Error("useAuth outside AuthProvider");
  return value;
}
