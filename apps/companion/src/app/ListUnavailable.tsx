import { SignOutButton } from "../auth/SignOutButton";
import { Note } from "../ui/Note";
import { PrimaryButton } from "../ui/PrimaryButton";

// The main screen before its first agent list: why it is not there yet, a
// retry sooner than the next one by itself, and a way out.
export function ListUnavailable({ error, onRetry, onSignOut }: { error: string; onRetry: () => void; onSignOut: () => void }) {
  return (
    <div className="flex min-h-dvh items-center justify-center p-6">
      <div className="flex w-full max-w-sm flex-col gap-3">
        <Note kind="error">{error}</Note>
        <p className="zel-caption">Volto a tentar sozinho dentro de momentos.</p>
        <div className="flex flex-wrap items-center gap-2">
          <PrimaryButton onClick={onRetry}>Tentar de novo</PrimaryButton>
          <SignOutButton onSignOut={onSignOut} />
        </div>
      </div>
    </div>
  );
}
