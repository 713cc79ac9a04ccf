import { useState } from "react";
import { RESET_PATH } from "../lib/paths";
import { AuthLayout } from "../ui/AuthLayout";
import { Field } from "../ui/Field";
import { InternalLink } from "../ui/InternalLink";
import { Note } from "../ui/Note";
import { PrimaryButton } from "../ui/PrimaryButton";
import { useSubmit } from "./useSubmit";
import { useAuth } from "./useAuth";

export function LoginScreen({ notice }: { notice?: string }) {
  const { signIn } = useAuth();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const { busy, error, submit } = useSubmit(() => signIn(email, password));

  return (
    <AuthLayout title="Entrar no Kalvo" lead="Os teus Zels estão à tua espera.">
      <form onSubmit={submit} className="space-y-4" noValidate>
        {notice && <Note kind="ok">{notice}</Note>}
        <Field
          id="login-email"
          label="Email"
          type="email"
          autoComplete="email"
          inputMode="email"
          placeholder="tu@exemplo.pt"
          value={email}
          onValue={setEmail}
          required
          autoFocus
        />
        <Field
          id="login-password"
          label="Palavra-passe"
          type="password"
          autoComplete="current-password"
          value={password}
          onValue={setPassword}
          required
          aside={
            <InternalLink to={RESET_PATH} className="text-[12.5px]">
              Esqueceste-te?
            </InternalLink>
          }
        />
        {error && <Note kind="error">{error}</Note>}
        <PrimaryButton type="submit" disabled={busy || !email.trim() || !password} className="mt-1 w-full !h-[42px]">
          {busy ? "A entrar…" : "Entrar"}
        </PrimaryButton>
      </form>
    </AuthLayout>
  );
}
