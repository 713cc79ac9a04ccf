import { useState } from "react";
import { PrimaryButton } from "../ui/PrimaryButton";
import { installUpdate } from "./bridge/commands";
import { type UpdateInfo } from "./bridge/types";

// The shell announced a newer version: install it now or later.
export function UpdateBanner({ update, onLater }: { update: UpdateInfo; onLater: () => void }) {
  const [installing, setInstalling] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const install = async () => {
    setInstalling(true);
    setError(null);
    const failure = await installUpdate();
    // On success the app restarts, so the banner stays as it is.
    if (failure !== null) {
      setError(failure);
      setInstalling(false);
    }
  };

  return (
    <div
      role="status"
      className="zel-card fixed bottom-4 right-4 z-50 w-[340px] p-4"
      style={{ boxShadow: "var(--shadow-float)" }}
    >
      <p className="text-[14px] font-medium text-fg">Há uma versão nova do Kalvo ({update.version})</p>
      <p className="zel-caption mt-1">{error ?? (installing ? "A descarregar e a instalar…" : "Instala e a app reinicia.")}</p>
      <div className="mt-3 flex justify-end gap-2">
        <button type="button" className="zel-btn-quiet" disabled={installing} onClick={onLater}>
          Depois
        </button>
        <PrimaryButton disabled={installing} onClick={() => void install()}>
          Atualizar
        </PrimaryButton>
      </div>
    </div>
  );
}
