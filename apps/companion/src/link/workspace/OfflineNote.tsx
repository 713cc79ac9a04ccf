// Shown while the machine is not linked: how to bring it back.
export function OfflineNote() {
  return (
    <p role="status" className="link-offline-note">
      Esta máquina não está ligada. Abre um terminal nela e corre <code className="link-code">kalvo link</code> — a conversa volta
      sozinha.
    </p>
  );
}
