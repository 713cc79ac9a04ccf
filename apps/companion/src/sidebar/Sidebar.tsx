import { useEffect, useMemo, useRef, useState } from "react";
import { syncTrafficLights } from "../desktop/bridge/trafficLights";
import { Lockup } from "../identity/Lockup";
import type { Bot } from "../lib/types";
import { useEscapeLayer } from "../ui/escapeLayers";
import { Icon } from "../ui/Icon";
import { IconButton } from "../ui/IconButton";
import { useModalFocus } from "../ui/modalFocus";
import { AgentRow } from "./AgentRow";
import { MachineSection, type MachineProps } from "./MachineSection";

interface Props extends MachineProps {
  bots: Bot[];
  activeBotId: string | null;
  unread: Record<string, number>;
  activity: Record<string, string>;
  onOpenBot: (botId: string) => void;
  collapsed: boolean;
  onToggleCollapsed: () => void;
  drawerOpen: boolean;
  onCloseDrawer: () => void;
  userLabel: string;
  onOpenOperations: () => void;
  onOpenSettings: () => void;
  onSignOut: () => void;
}

const fold = (text: string) =>
  text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase();

// Keeps the root class (and, on a macOS desktop, the window buttons) in step
// with the collapsed state; each change undoes the previous one first.
function useCollapsedRoot(collapsed: boolean): void {
  useEffect(() => {
    const root = document.documentElement;
    root.classList.toggle("sidebar-collapsed", collapsed);
    const undo = syncTrafficLights(collapsed);
    return () => {
      undo();
      root.classList.remove("sidebar-collapsed");
    };
  }, [collapsed]);
}

// The side list: agents with their unread counts and activity, the Link
// machines, and the way to the team, the settings and out.
export function Sidebar(props: Props) {
  const { bots, activeBotId, unread, activity, onOpenBot, collapsed, drawerOpen, onCloseDrawer } = props;
  const [query, setQuery] = useState("");
  const search = useRef<HTMLInputElement>(null);
  const aside = useRef<HTMLElement>(null);
  useCollapsedRoot(collapsed);
  // The drawer of a narrow window lies over the conversation like a dialog.
  useEscapeLayer(aside, onCloseDrawer, drawerOpen);
  useModalFocus(aside, drawerOpen);
  // Widened past the drawer's breakpoint the list is back in place: the drawer is closed.
  useEffect(() => {
    if (!drawerOpen) return;
    const narrow = window.matchMedia("(max-width: 760px)");
    const onChange = () => narrow.matches || onCloseDrawer();
    narrow.addEventListener("change", onChange);
    return () => narrow.removeEventListener("change", onChange);
  }, [drawerOpen, onCloseDrawer]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!(e.metaKey || e.ctrlKey) || e.altKey) return;
      const letter = e.key.toLowerCase();
      if (letter === "b") {
        e.preventDefault();
        props.onToggleCollapsed();
      } else if (letter === "k" && !collapsed) {
        e.preventDefault();
        search.current?.focus();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  });

  const shown = useMemo(() => {
    const q = fold(query.trim());
    return q ? bots.filter((b) => fold(b.name).includes(q)) : bots;
  }, [bots, query]);

  return (
    <>
      {drawerOpen && <div className="sidebar-scrim" aria-hidden="true" onClick={onCloseDrawer} />}
      <aside
        ref={aside}
        className="sidebar"
        data-collapsed={collapsed || undefined}
        data-drawer={drawerOpen || undefined}
        aria-label="Lista de conversas"
      >
        <div className="mac-traffic-spacer" data-kalvo-drag-region />
        <header className="flex h-14 items-center justify-between gap-2 px-4" data-kalvo-drag-region>
          <Lockup size="sm" />
          <div className="flex items-center gap-1">
            <IconButton icon="team" label="Centro de operações" onClick={props.onOpenOperations} />
            <IconButton
              icon="sidebar"
              label="Esconder lista (⌘B)"
              className="sidebar-collapse-btn"
              onClick={props.onToggleCollapsed}
            />
            <IconButton icon="close" label="Fechar lista" className="sidebar-close-btn" onClick={onCloseDrawer} />
          </div>
        </header>
        <div className="px-3 pb-2">
          <label className="sidebar-search">
            <Icon name="search" className="size-4 text-faint" />
            <input
              ref={search}
              type="search"
              placeholder="Procurar Zels"
              aria-label="Procurar Zels"
              value={query}
              onChange={(e) => setQuery(e.target.value)}
            />
            <kbd className="zel-kbd hidden md:inline">⌘K</kbd>
          </label>
        </div>
        <nav className="min-h-0 flex-1 overflow-y-auto px-2 pb-3" aria-label="Zels">
          <h2 className="sidebar-heading">
            Zels <span className="font-normal text-faint">{bots.length}</span>
          </h2>
          {shown.length === 0 && (
            <p className="zel-caption px-2 py-2">{bots.length ? "Nenhum Zel com esse nome." : "Ainda não tens Zels."}</p>
          )}
          <ul className="space-y-0.5">
            {shown.map((bot) => (
              <AgentRow
                key={bot.id}
                bot={bot}
                unread={unread[bot.id] ?? 0}
                activity={activity[bot.id]}
                active={bot.id === activeBotId && props.activeDeviceId === null}
                onOpen={onOpenBot}
              />
            ))}
          </ul>
          <MachineSection
            devices={props.devices}
            machineActivity={props.machineActivity}
            activeDeviceId={props.activeDeviceId}
            onSelectDevice={props.onSelectDevice}
          />
        </nav>
        <footer className="flex items-center gap-2 border-t border-line px-3 py-2.5">
          <span className="min-w-0 flex-1 truncate text-[12.5px] text-muted" data-selectable>
            {props.userLabel}
          </span>
          <IconButton icon="settings" label="Definições" onClick={props.onOpenSettings} />
          <IconButton icon="logout" label="Terminar sessão" onClick={props.onSignOut} />
        </footer>
      </aside>
    </>
  );
}
