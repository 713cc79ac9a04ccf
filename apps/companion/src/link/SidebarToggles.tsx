import { Icon, type IconName } from "../ui/Icon";

interface Props {
  onOpenSidebar: () => void;
  onToggleSidebar: () => void;
  sidebarCollapsed: boolean;
}

function HeaderButton({
  icon,
  label,
  className,
  onClick,
}: {
  icon: IconName;
  label: string;
  className: string;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className={`size-8 shrink-0 items-center justify-center rounded-[9px] text-muted transition-colors hover:bg-white/5 hover:text-fg ${className}`}
    >
      <Icon name={icon} className="size-[18px]" />
    </button>
  );
}

// The Link pages' way back to the side list: a drawer button on narrow
// windows, and the collapse undone on wide ones.
export function SidebarToggles({ onOpenSidebar, onToggleSidebar, sidebarCollapsed }: Props) {
  return (
    <>
      <HeaderButton icon="menu" label="Abrir lista" className="hidden max-[760px]:inline-flex" onClick={onOpenSidebar} />
      {sidebarCollapsed && (
        <HeaderButton
          icon="sidebar"
          label="Mostrar lista (⌘B)"
          className="inline-flex max-[760px]:hidden"
          onClick={onToggleSidebar}
        />
      )}
    </>
  );
}
