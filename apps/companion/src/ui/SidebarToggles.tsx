import { IconButton } from "./IconButton";

interface Props {
  onOpenSidebar: () => void;
  onToggleSidebar: () => void;
  sidebarCollapsed: boolean;
}

// A page header's way back to the side list: the drawer button on narrow
// windows, and the collapse undone on wide ones.
export function SidebarToggles({ onOpenSidebar, onToggleSidebar, sidebarCollapsed }: Props) {
  return (
    <>
      <IconButton icon="menu" label="Abrir lista" className="narrow-only" onClick={onOpenSidebar} />
      {sidebarCollapsed && (
        <IconButton icon="sidebarOpen" label="Mostrar lista (⌘B)" className="wide-only" onClick={onToggleSidebar} />
      )}
    </>
  );
}
