import { Icon } from "../../ui/Icon";
import { trayAction } from "../bridge/commands";
import type { TrayActionId } from "../bridge/shellCommands";
import { type DesktopInfo } from "../bridge/types";
import type { DotTone } from "./trayModel";

interface MenuItem {
  id: TrayActionId;
  text: string;
  danger?: boolean;
}

export function trayMenuItems(info: Pick<DesktopInfo, "shortcut" | "updates"> | null): MenuItem[] {
  const items: MenuItem[] = [
    { id: "open", text: "Abrir o Kalvo" },
    { id: "settings", text: "Definições" },
    { id: "quick", text: info?.shortcut ? `Janela rápida · ${info.shortcut}` : "Janela rápida" },
  ];
  if (info?.updates) items.push({ id: "update", text: "Procurar atualizações" });
  items.push({ id: "quit", text: "Sair do Kalvo", danger: true });
  return items;
}

const DOT: Record<DotTone, string> = { danger: "bg-danger", calm: "bg-faint", accent: "bg-accent-bright" };

interface Props {
  dot: DotTone;
  summary: string;
  info: DesktopInfo | null;
  menuOpen: boolean;
  setMenuOpen: (open: boolean) => void;
}

export function TrayHeader({ dot, summary, info, menuOpen, setMenuOpen }: Props) {
  return (
    <header className="relative flex shrink-0 items-center gap-3 border-b border-line px-4 py-3">
      <span className="relative flex size-2.5 shrink-0" data-dot={dot}>
        {dot !== "calm" && <span className={`absolute inset-0 animate-ping rounded-full opacity-60 ${DOT[dot]}`} />}
        <span className={`relative size-2.5 rounded-full ${DOT[dot]}`} />
      </span>
      <div className="min-w-0 flex-1">
        <h1 className="text-[13.5px] font-semibold leading-tight text-fg">Centro de comando</h1>
        <p className="truncate text-[12px] text-muted" data-testid="tray-summary">
          {summary}
        </p>
      </div>
      <button type="button" className="zel-btn-quiet !h-7 !rounded-lg !px-2.5 !text-[12px]" onClick={() => trayAction("team")}>
        Abrir
      </button>
      <button
        type="button"
        aria-label="Mais"
        title="Mais"
        aria-expanded={menuOpen}
        aria-haspopup="menu"
        onClick={() => setMenuOpen(!menuOpen)}
        className="flex size-7 items-center justify-center rounded-lg text-muted transition-colors hover:bg-white/[0.06] hover:text-fg"
      >
        <Icon name="more" className="size-[18px]" />
      </button>
      {menuOpen && (
        <div
          role="menu"
          className="absolute right-3 top-[calc(100%-4px)] z-20 w-[220px] rounded-xl border border-line-strong bg-raised p-1 shadow-[var(--shadow-float)]"
        >
          {trayMenuItems(info).map((item) => (
            <button
              key={item.id}
              type="button"
              role="menuitem"
              onClick={() => {
                setMenuOpen(false);
                trayAction(item.id);
              }}
              className={`block w-full rounded-lg px-3 py-1.5 text-left text-[12.5px] transition-colors hover:bg-white/[0.06] ${item.danger ? "text-danger" : "text-soft hover:text-fg"}`}
            >
              {item.text}
            </button>
          ))}
        </div>
      )}
    </header>
  );
}
