import { memo, useEffect, useState } from "react";
import { ThinkingOrb } from "../../identity/ThinkingOrb";
import type { LinkSessionSummary } from "../protocol/acpRecords";
import { sessionLine, sessionMark, sessionTitle } from "./sessionRow";

interface Props {
  sessions: LinkSessionSummary[];
  loaded: boolean;
  // the agent cannot list: only the sessions opened from this app are known
  unlisted: boolean;
  online: boolean;
  activeId: string | null;
  // the drawer of narrow layouts; wide layouts always show the column
  drawerOpen: boolean;
  onOpen: (id: string) => void;
  onCloseDrawer: () => void;
}

const MINUTE = 60_000;
const UNLISTED_EMPTY = "Este agente não mostra as suas sessões: aqui aparecem as que abrires nesta app.";

// The relative times of the list move on by themselves.
function useMinuteClock(): number {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), MINUTE);
    return () => clearInterval(timer);
  }, []);
  return now;
}

// The machine's sessions, newest first: a drawer under the header on narrow
// layouts, a fixed column on wide ones.
export const SessionList = memo(function SessionList(props: Props) {
  const { sessions, loaded, unlisted, online, activeId, drawerOpen } = props;
  const now = useMinuteClock();
  return (
    <>
      {drawerOpen && <div className="link-drawer-scrim lg:hidden" aria-hidden="true" onClick={props.onCloseDrawer} />}
      <nav className="link-sessions" data-drawer={drawerOpen || undefined} aria-label="Sessões desta máquina">
        <h2 className="flex items-center justify-between px-4 pb-2 pt-4 text-[12px] font-semibold uppercase tracking-[0.06em] text-muted">
          Sessões
          <span className="font-normal">{sessions.length}</span>
        </h2>
        <div className="min-h-0 flex-1 overflow-y-auto px-2 pb-3">
          {!loaded && online && (
            <p className="flex items-center gap-2.5 px-2 py-3 text-[13px] text-muted">
              <ThinkingOrb state="searching" size={18} />A carregar sessões…
            </p>
          )}
          {loaded && sessions.length === 0 && (
            <p className="px-2 py-3 text-[13px] text-muted">
              {unlisted ? UNLISTED_EMPTY : "Ainda não há sessões nesta máquina."}
            </p>
          )}
          <ul className="space-y-0.5">
            {sessions.map((s) => (
              <li key={s.id}>
                <button
                  type="button"
                  className="link-session-row"
                  disabled={!online}
                  aria-current={s.id === activeId || undefined}
                  onClick={() => props.onOpen(s.id)}
                >
                  <span className={`link-mark link-mark-${sessionMark(s.activity)}`} aria-hidden="true" />
                  <span className="min-w-0 flex-1">
                    <span className="block truncate text-[13px] text-fg">{sessionTitle(s)}</span>
                    <span className="block truncate text-[11.5px] text-muted">{sessionLine(s, now)}</span>
                  </span>
                </button>
              </li>
            ))}
          </ul>
        </div>
      </nav>
    </>
  );
});
