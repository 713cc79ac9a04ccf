import { Icon } from "./Icon";

// A dialog's title bar with its close button.
export function DialogHeader({
  title,
  onClose,
  drag = false,
}: {
  title: string | undefined;
  onClose: () => void;
  drag?: boolean;
}) {
  return (
    <header
      className="flex h-14 shrink-0 items-center justify-between border-b border-line px-5"
      data-kalvo-drag-region={drag || undefined}
    >
      <h2 className="text-[15px] font-semibold text-fg">{title}</h2>
      <button type="button" aria-label="Fechar" className="zel-btn-quiet size-8 justify-center p-0" onClick={onClose}>
        <Icon name="close" className="size-4" />
      </button>
    </header>
  );
}
