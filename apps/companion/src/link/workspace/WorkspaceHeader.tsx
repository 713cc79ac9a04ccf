import { memo, useRef } from "react";
import { Icon } from "../../ui/Icon";
import { SidebarToggles } from "../../ui/SidebarToggles";
import type { LinkStatus } from "../protocol/linkConnection";
import { MachineAvatar } from "../MachineAvatar";
import { connectionLabels, connectionTone } from "./connectionLabels";
import { NewSessionPicker } from "./NewSessionPicker";

interface Props {
  machineId: string;
  name: string;
  status: LinkStatus;
  running: boolean;
  folder: string;
  folders: string[];
  listOpen: boolean;
  pickerOpen: boolean;
  onToggleList: () => void;
  onPicker: (open: boolean) => void;
  onNewSession: (folder: string) => void;
  onOpenSidebar: () => void;
  onToggleSidebar: () => void;
  sidebarCollapsed: boolean;
}

const toneClass = { online: "bg-teal", trying: "bg-accent animate-pulse", off: "bg-faint" } as const;

// The machine's avatar, name and connection, and the ways to its sessions.
export const WorkspaceHeader = memo(function WorkspaceHeader(props: Props) {
  const { machineId, name, status, running, folder, folders, listOpen, pickerOpen, onPicker } = props;
  const online = status === "online";
  const trigger = useRef<HTMLButtonElement>(null);
  return (
    <header className="conversation-header mac-traffic-inset" data-kalvo-drag-region>
      <SidebarToggles
        onOpenSidebar={props.onOpenSidebar}
        onToggleSidebar={props.onToggleSidebar}
        sidebarCollapsed={props.sidebarCollapsed}
      />
      <MachineAvatar id={machineId} size={36} state={online ? (running ? "working" : "idle") : "sleeping"} />
      <div className="min-w-0 flex-1">
        <h1 className="truncate text-[14.5px] font-semibold text-fg">{name}</h1>
        <p className="flex min-w-0 items-center gap-1.5 text-[12px] text-muted">
          <span className={`size-1.5 shrink-0 rounded-full ${toneClass[connectionTone(status)]}`} aria-hidden="true" />
          <span className="truncate">
            {connectionLabels[status]}
            {folder && ` · ${folder}`}
          </span>
        </p>
      </div>
      <button
        type="button"
        className="zel-btn-quiet h-8 lg:hidden"
        title="Sessões desta máquina"
        aria-expanded={listOpen}
        onClick={props.onToggleList}
      >
        <Icon name="list" className="size-4" />
        Sessões
      </button>
      <div className="relative">
        <button
          ref={trigger}
          type="button"
          className="zel-btn-quiet h-8"
          disabled={!online}
          aria-expanded={pickerOpen}
          aria-haspopup="dialog"
          onClick={() => onPicker(!pickerOpen)}
        >
          <Icon name="plus" className="size-4" />
          Nova sessão
        </button>
        {pickerOpen && online && (
          <NewSessionPicker folders={folders} anchor={trigger} onChoose={props.onNewSession} onClose={() => onPicker(false)} />
        )}
      </div>
    </header>
  );
});
