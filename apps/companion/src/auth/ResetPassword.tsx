import { useState } from "react";
import { navigate } from "../lib/navigation";
import { api } from "../lib/api";
import { AuthLayout } from "../ui/AuthLayout";
import { Field } from "../ui/Field";
import { InternalLink } from "../ui/InternalLink";
import { Note } from "../ui/Note";
import { PrimaryButton } from "../ui/PrimaryButton";
import { useSubmit } from "./useSubmit";

function BackToLogin() {
  return (
    <InternalLink to="/" className="mt-5 inline-block text-[13px]">
      ← Voltar a entrar
    </InternalLink>
  );
}

function RequestLink() {
  const [email, setEmail] = useState("");
  const [sent, setSent] = useState(false);
  const { busy, error, submit } = useSubmit(async () => {
    await api.requestPasswordReset(email.trim());
    setSent(true);
  });

  return (
    <AuthLayout
      title="Recuperar o acesso"
      lead="Diz-nos o teu email e enviamos-te uma ligação para escolheres uma palavra-passe nova."
    >
      {sent ? (
        <Note kind="ok">Se houver uma conta com esse email, a ligação já vai a caminho. Vê a tua caixa de correio.</Note>
      ) : (
        <form onSubmit={submit} className="space-y-4" noValidate>
          <Field
            id="reset-email"
            label="Email"
            type="email"
            autoComplete="email"
            placeholder="tu@exemplo.pt"
            value={email}
            onValue={setEmail}
            required
            autoFocus
          />
          {error && <Note kind="error">{error}</Note>}
          <PrimaryButton type="submit" disabled={busy || !email.trim()} className="w-full !h-[42px]">
            {busy ? "A enviar…" : "Enviar ligação"}
          </PrimaryButton>
        </form>
      )}
      <BackToLogin />
    </AuthLayout>
  );
}

function ChooseNew({ token }: { token: string }) {
  const [password, setPassword] = useState("");
  const [again, setAgain] = useState("");
  const [done, setDone] = useState(false);
  const mismatch = again.length > 0 && again !== password;
  const { busy, error, submit } = useSubmit(async () => {
    if (password !== again) return;
    await api.confirmPasswordReset(token, password);
    setDone(true);
  });

  if (done)
    return (
      <AuthLayout title="Palavra-passe alterada" lead="Já podes entrar com a tua palavra-passe nova.">
        <PrimaryButton onClick={() => navigate("/", true)} className="w-full !h-[42px]">
          Entrar
        </PrimaryButton>
      </AuthLayout>
    );

  return (
    <AuthLayout title="Escolhe uma palavra-passe nova" lead="Usa uma que não uses noutros sítios.">
      <form onSubmit={submit} className="space-y-4" noValidate>
        <Field
          id="reset-password"
          label="Palavra-passe nova"
          type="password"
          autoComplete="new-password"
          value={password}
          onValue={setPassword}
          required
          autoFocus
        />
        <Field
          id="reset-again"
          label="Repete a palavra-passe"
          type="password"
          autoComplete="new-password"
          value={again}
          onValue={setAgain}
          aria-invalid={mismatch}
          required
        />
        {mismatch && <Note kind="error">As duas palavras-passe não são iguais.</Note>}
        {error && <Note kind="error">{error}</Note>}
        <PrimaryButton type="submit" disabled={busy || !password || password !== again} className="w-full !h-[42px]">
          {busy ? "A guardar…" : "Guardar palavra-passe"}
        </PrimaryButton>
      </form>
      <BackToLogin />
    </AuthLayout>
  );
}

export function ResetPasswordPage({ token }: { token: string }) {
  return token ? <ChooseNew token={token} /> : <RequestLink />;
}
