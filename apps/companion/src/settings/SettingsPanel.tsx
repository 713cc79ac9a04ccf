import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { isDesktop } from "../desktop/bridge/host";
import type { ModelInfo, User } from "../lib/types";
import { uiGet, uiSet } from "../lib/uiStore";
import { DialogHeader } from "../ui/DialogHeader";
import { useEscapeLayer } from "../ui/escapeLayers";
import { useModalFocus } from "../ui/modalFocus";
import { Icon } from "../ui/Icon";
import { AccountSettings } from "./AccountSettings";
import { DesktopSettings } from "./desktop/DesktopSettings";
import { ModelSettings } from "./ModelSettings";
import { NotificationSettings } from "./NotificationSettings";
import { availableSections, filterSections, groupSections, SettingsSectionList, type SettingsSection } from "./sections";

export interface SettingsPanelProps {
  user: Pick<User, "email" | "name"> | null;
  // the account's preferences; `model` null or empty lets the service choose
  preferences: { model: string | null };
  models: ModelInfo[];
  modelChoice: boolean;
  saving: boolean;
  onSetModel: (modelId: string) => void;
  initialSection?: string | null;
  onClose: () => void;
  // the sign-out control, handed in by the app
  signOut: ReactNode;
  onOpenBot?: (botId: string) => void;
}

const SECTION_KEY = "settingsSection";

// The settings dialog. A section's body is mounted the first time it is
// chosen and then kept, hidden, so its state survives switching back and
// forth; the host removes the whole dialog on close.
export function SettingsPanel(props: SettingsPanelProps) {
  const { onClose } = props;
  const sections = useMemo(
    () => availableSections(SettingsSectionList, { modelChoice: props.modelChoice, desktop: isDesktop() }),
    [props.modelChoice],
  );
  const [query, setQuery] = useState("");
  const [chosen, setChosen] = useState(() => props.initialSection ?? uiGet<string | null>(SECTION_KEY, null));
  const selected = sections.some((s) => s.id === chosen) ? chosen! : (sections[0]?.id ?? "");
  const [mounted, setMounted] = useState<ReadonlySet<string>>(() => new Set());
  const shown = mounted.has(selected) ? mounted : new Set([...mounted, selected]);
  if (shown !== mounted) setMounted(shown);

  useEffect(() => uiSet(SECTION_KEY, selected), [selected]);
  const dialog = useRef<HTMLDivElement>(null);
  useEscapeLayer(dialog, onClose);
  useModalFocus(dialog);
  // In a narrow window the sections are one row that scrolls sideways.
  const strip = useRef<HTMLDivElement>(null);
  useEffect(() => {
    strip.current?.querySelector("[aria-current]")?.scrollIntoView({ block: "nearest", inline: "nearest" });
  }, [selected]);

  const found = filterSections(sections, query);
  const body = (id: string): ReactNode => {
    switch (id) {
      case "conta":
        return <AccountSettings user={props.user} signOut={props.signOut} />;
      case "modelo":
        return (
          <ModelSettings
            current={props.preferences.model}
            models={props.models}
            saving={props.saving}
            onSetModel={props.onSetModel}
          />
        );
      case "notificacoes":
        return <NotificationSettings />;
      case "desktop":
        return <DesktopSettings />;
    }
  };
  const current = sections.find((s) => s.id === selected);

  return (
    <div
      className="fixed inset-0 z-40 flex items-center justify-center bg-black/55 p-4 backdrop-blur-[2px]"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        ref={dialog}
        role="dialog"
        aria-modal="true"
        aria-label="Definições"
        tabIndex={-1}
        data-screen="settings"
        className="zel-card settings-dialog flex h-[min(640px,100%)] w-[min(880px,100%)] overflow-hidden p-0"
        style={{ boxShadow: "var(--shadow-float)" }}
      >
        <nav aria-label="Secções" className="settings-nav flex w-60 shrink-0 flex-col gap-3 border-r border-line p-3">
          <label className="relative block">
            <Icon name="search" className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-faint" />
            <input
              type="search"
              aria-label="Procurar nas definições"
              placeholder="Procurar"
              value={query}
              onChange={(e) => setQuery(e.target.value)}
              className="zel-field h-9 pl-9"
            />
          </label>
          <div ref={strip} className="settings-sections min-h-0 flex-1 overflow-y-auto">
            {found.length === 0 && <p className="zel-caption px-2 py-3">Nada encontrado.</p>}
            {groupSections(found).map(([group, entries]) => (
              <SectionGroup key={group} group={group} entries={entries} selected={selected} onSelect={setChosen} />
            ))}
          </div>
        </nav>
        <div className="relative flex min-h-0 min-w-0 flex-1 flex-col">
          <DialogHeader title={current?.label} onClose={onClose} />
          {/* focusable, so a body with nothing to focus in it still scrolls with the keys */}
          <div tabIndex={0} className="min-h-0 flex-1 overflow-y-auto p-5">
            {sections
              .filter((s) => shown.has(s.id))
              .map((s) => (
                <section key={s.id} aria-label={s.label} hidden={s.id !== selected}>
                  {body(s.id)}
                </section>
              ))}
          </div>
        </div>
      </div>
    </div>
  );
}

function SectionGroup({
  group,
  entries,
  selected,
  onSelect,
}: {
  group: string;
  entries: SettingsSection[];
  selected: string;
  onSelect: (id: string) => void;
}) {
  return (
    <div role="group" aria-label={group} className="settings-group mb-3">
      <p className="px-2 pb-1 text-[11px] font-medium uppercase tracking-wider text-faint">{group}</p>
      {entries.map((s) => (
        <button
          key={s.id}
          type="button"
          aria-current={s.id === selected ? "page" : undefined}
          onClick={() => onSelect(s.id)}
          className={`settings-entry flex w-full items-center gap-2.5 rounded-lg px-2 py-2 text-left transition-colors ${s.id === selected ? "bg-white/[0.06] text-fg" : "text-soft hover:bg-white/[0.03]"}`}
        >
          <Icon name={s.icon} className="size-4 shrink-0" />
          <span className="min-w-0">
            <span className="block truncate text-[13.5px]">{s.label}</span>
            <span className="settings-hint block truncate text-[11.5px] text-faint">{s.hint}</span>
          </span>
          {s.badge && <span className="ml-auto rounded-full bg-accent/20 px-1.5 text-[10px] text-accent-bright">{s.badge}</span>}
        </button>
      ))}
    </div>
  );
}
