import { IconButton } from "../../ui/IconButton";

// The manager's last error, over the instruction box until it is closed.
export function ErrorNotice({ text, onClose }: { text: string; onClose: () => void }) {
  return (
    <div role="alert" className="link-error-notice">
      <p className="min-w-0 flex-1 whitespace-pre-wrap break-words">{text}</p>
      <IconButton icon="close" label="Fechar aviso" onClick={onClose} />
    </div>
  );
}
