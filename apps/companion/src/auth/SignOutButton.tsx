import { useState } from "react";
import { Icon } from "../ui/Icon";

export function SignOutButton({ onSignOut }: { onSignOut: () => void }) {
  const [leaving, setLeaving] = useState(false);
  return (
    <button
      type="button"
      className="zel-btn-quiet"
      disabled={leaving}
      onClick={() => {
        setLeaving(true);
        onSignOut();
      }}
    >
      <Icon name="logout" className="size-4" />
      {leaving ? "A sair…" : "Terminar sessão"}
    </button>
  );
}
