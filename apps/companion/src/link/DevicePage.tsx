import { useEffect, useRef, useState, type FormEvent } from "react";
import { api } from "../lib/api";
import { ApiError } from "../lib/apiError";
import type { User } from "../lib/types";
import { AuthLayout } from "../ui/AuthLayout";
import { Icon } from "../ui/Icon";
import { Note } from "../ui/Note";
import { PrimaryButton } from "../ui/PrimaryButton";
import { codeToApprove, formatUserCode, INVALID_CODE } from "./userCode";

export const DONE_AFTER_MS = 2000;
export const APPROVE_FAILED = "Não foi possível aprovar o dispositivo. Confirma se o código não expirou.";

interface Props {
  // the signed-in account, handed in by the app
  user: Pick<User, "email"> | null;
  initialCode?: string;
  onDone?: () => void;
}

// Where the user approves the sign-in of `kalvo login` with the signed-in account.
export function DevicePage({ user, initialCode = "", onDone }: Props) {
  const [code, setCode] = useState(() => initialCode.trim().toUpperCase());
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [approved, setApproved] = useState(false);
  const running = useRef(false);
  const done = useRef(onDone);
  done.current = onDone;

  useEffect(() => setCode(initialCode.trim().toUpperCase()), [initialCode]);

  useEffect(() => {
    if (!approved) return;
    const timer = setTimeout(() => done.current?.(), DONE_AFTER_MS);
    return () => clearTimeout(timer);
  }, [approved]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (running.current) return;
    const userCode = codeToApprove(code);
    if (!userCode) {
      setError(INVALID_CODE);
      return;
    }
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      await api.approveDevice(userCode);
      setApproved(true);
    } catch (err) {
      setError(err instanceof ApiError ? err.message : APPROVE_FAILED);
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  if (approved) {
    return (
      <AuthLayout
        title="Dispositivo aprovado"
        lead={`O CLI ficou ligado à conta ${user?.email ?? ""}. Podes voltar ao terminal.`}
      >
        <p role="status" className="zel-note-ok items-center">
          <Icon name="check" className="size-4 shrink-0" />
          Sessão do CLI iniciada.
        </p>
      </AuthLayout>
    );
  }

  return (
    <AuthLayout title="Ligar o CLI" lead="Confirma que o código é o mesmo que vês no terminal antes de aprovar.">
      <form onSubmit={submit} className="space-y-4" noValidate>
        <div>
          <label htmlFor="device-code" className="zel-label">
            Código de autorização
          </label>
          <input
            id="device-code"
            className="zel-field !h-[52px] text-center font-mono !text-[22px] uppercase tracking-[0.28em] indent-[0.28em]"
            placeholder="XXXX-XXXX"
            maxLength={9}
            autoFocus
            required
            autoComplete="one-time-code"
            autoCapitalize="characters"
            spellCheck={false}
            value={code}
            onChange={(e) => setCode(formatUserCode(e.target.value))}
          />
        </div>
        {user && (
          <p className="zel-caption" data-selectable>
            Vais autorizar com a conta <span className="text-soft">{user.email}</span>.
          </p>
        )}
        {error && <Note kind="error">{error}</Note>}
        <PrimaryButton type="submit" disabled={busy || !code} className="w-full !h-[42px]">
          {busy ? "A aprovar…" : "Aprovar dispositivo"}
        </PrimaryButton>
      </form>
    </AuthLayout>
  );
}
