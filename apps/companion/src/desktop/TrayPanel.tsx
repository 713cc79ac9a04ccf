import { useCallback, useEffect, useRef, useState, type FormEvent } from "react";
import { flushSync } from "react-dom";
import { loadUiOwner } from "../lib/uiStore";
import { claimLoneModifiers } from "./claimLoneModifiers";
import { getDesktopInfo, panelHide, panelResize, quickSay, trayAction } from "./bridge/commands";
import { onTrayLeave, onTrayShow } from "./bridge/events";
import { type DesktopInfo } from "./bridge/types";
import { pageLeaves } from "./pageLeaves";
import { TrayAgentRow } from "./tray/TrayAgentRow";
import { TrayApprovalItem, type Decision } from "./tray/TrayApprovalItem";
import { nowSeconds } from "./tray/trayFormat";
import { TrayHeader } from "./tray/TrayHeader";
import { TrayHealth } from "./tray/TrayHealth";
import {
  isBusy,
  isWorking,
  localMidnight,
  RELOAD_BUSY_MS,
  RELOAD_CALM_MS,
  openTasks,
  pendingApprovals,
  statusDot,
  taskCountPills,
  taskCounts,
  traySummary,
} from "./tray/trayModel";
import { TrayPill } from "./tray/TrayPill";
import { TrayEmpty, TrayMore, TraySection } from "./tray/TraySection";
import { TraySignals } from "./tray/TraySignals";
import { TrayTaskRow } from "./tray/TrayTaskRow";
import { useReportedHeight } from "./useReportedHeight";
import { useTrayData } from "./tray/useTrayData";
import { escapeReleaseTaken } from "../ui/escapeLayers";

const FOCUS_AFTER_SHOW_MS = 40;
const APPROVALS_SHOWN = 3;
const AGENTS_SHOWN = 4;

const pageVisible = () => document.visibilityState === "visible";

// The tray panel's page: the team's command centre under the tray icon.
export function TrayPanel() {
  const { overview, usage, failed, decided, decideError, clearDecideError, load, decide } = useTrayData();
  const [info, setInfo] = useState<DesktopInfo | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const [text, setText] = useState("");
  // A panel still hidden since start-up is not active: it polls only while shown.
  const [active, setActive] = useState(pageVisible);
  const [, setTick] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const sections = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => {
    loadUiOwner();
    void load();
    void getDesktopInfo().then((answer) => answer && setInfo(answer));
  }, [load]);

  // Every hide goes through here (Escape, the shell's hide): a hidden view paints nothing, so the
  // panel is reset and drawn so first, and hidden once that is on screen.
  const [leaves] = useState(() => pageLeaves(panelHide));
  const leave = useCallback(() => {
    flushSync(() => {
      setText("");
      setMenuOpen(false);
    });
    sections.current?.scrollTo({ top: 0 });
    leaves.leave();
  }, [leaves]);

  useEffect(() => claimLoneModifiers(), []);
  useEffect(() => {
    let focusTimer: ReturnType<typeof setTimeout> | undefined;
    const stopLeave = onTrayLeave(leave);
    const stop = onTrayShow((show) => {
      if (!leaves.shown(show)) return;
      loadUiOwner();
      setActive(true);
      setText("");
      setMenuOpen(false);
      clearDecideError();
      void load();
      clearTimeout(focusTimer);
      focusTimer = setTimeout(() => input.current?.focus(), FOCUS_AFTER_SHOW_MS);
    });
    return () => {
      stop();
      stopLeave();
      clearTimeout(focusTimer);
    };
  }, [load, leave, leaves, clearDecideError]);

  // Active follows the window: the shell hides the panel when it loses the focus.
  useEffect(() => {
    const blur = () => setActive(false);
    const visible = () => setActive(pageVisible());
    window.addEventListener("blur", blur);
    window.addEventListener("focus", visible);
    document.addEventListener("visibilitychange", visible);
    return () => {
      window.removeEventListener("blur", blur);
      window.removeEventListener("focus", visible);
      document.removeEventListener("visibilitychange", visible);
    };
  }, []);

  const agents = overview?.agents ?? [];
  const busy = isBusy(agents);
  useEffect(() => {
    if (!active) return;
    const timer = setInterval(
      () => {
        void load();
        setTick((n) => n + 1);
      },
      busy ? RELOAD_BUSY_MS : RELOAD_CALM_MS,
    );
    return () => clearInterval(timer);
  }, [active, busy, load]);

  // On the key's release: a window hidden while the key is down never sees it come up, and its
  // view then drops the next Escape after a show.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || escapeReleaseTaken()) return;
      if (menuOpen) setMenuOpen(false);
      else leave();
    };
    window.addEventListener("keyup", onKey);
    return () => window.removeEventListener("keyup", onKey);
  }, [menuOpen, leave]);

  useReportedHeight(root, panelResize);

  const now = nowSeconds();
  const working = agents.filter(isWorking);
  const pending = pendingApprovals(overview?.approvals ?? [], decided);
  const tasks = overview?.tasks ?? [];
  const counts = taskCounts(tasks, now, localMidnight());
  const shownTasks = openTasks(tasks, now);
  const calm = working.length === 0 && pending.length === 0;
  const summary = traySummary({ overview, failed, working: working.length, pending: pending.length });

  // The decided item's buttons go with it: the keys stay in the panel.
  const decideHere = (id: string, d: Decision) => {
    void decide(id, d);
    setTimeout(() => {
      if (!root.current?.contains(document.activeElement)) input.current?.focus();
    });
  };

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const said = text.trim();
    if (!said) return;
    setText("");
    quickSay(said);
  };

  // Opaque: the view paints each change over the last frame, and any see-through would keep it.
  return (
    <div
      ref={root}
      className="flex max-h-[680px] w-full flex-col overflow-hidden rounded-[22px] border border-line-strong"
      style={{ background: "rgb(15 16 21)", boxShadow: "var(--shadow-float)" }}
    >
      <TrayHeader
        dot={statusDot(pending.length, counts.blocked, calm)}
        summary={summary}
        info={info}
        menuOpen={menuOpen}
        setMenuOpen={setMenuOpen}
      />
      <div ref={sections} className="min-h-0 flex-[0_1_auto] overflow-y-auto">
        {failed && !overview && (
          <p role="alert" className="zel-note-error mx-4 mt-3">
            Não foi possível ler o estado da equipa. Abre a app e inicia sessão.
          </p>
        )}
        {decideError && (
          <p role="alert" className="zel-note-error mx-4 mt-3">
            {decideError}
          </p>
        )}
        {pending.length > 0 && (
          <TraySection title="À tua espera" aside={<TrayPill tone="danger">{pending.length}</TrayPill>}>
            <div className="flex flex-col gap-1.5">
              {pending.slice(0, APPROVALS_SHOWN).map((a) => (
                <TrayApprovalItem key={a.id} approval={a} now={now} onDecide={(d) => decideHere(a.id, d)} />
              ))}
              {pending.length > APPROVALS_SHOWN && (
                <button
                  type="button"
                  className="self-start px-2 text-[12px] text-accent-bright hover:underline"
                  onClick={() => trayAction("team")}
                >
                  … e mais {pending.length - APPROVALS_SHOWN}
                </button>
              )}
            </div>
          </TraySection>
        )}
        <TraySection title="A trabalhar agora" aside={working.length > 0 && <TrayPill tone="accent">{working.length}</TrayPill>}>
          {working.length === 0 ? (
            <TrayEmpty>Nenhum Zel a trabalhar. Está tudo livre.</TrayEmpty>
          ) : (
            <div className="-mx-2 flex flex-col">
              {working.slice(0, AGENTS_SHOWN).map((a) => (
                <TrayAgentRow key={a.id} agent={a} now={now} />
              ))}
              {working.length > AGENTS_SHOWN && <TrayMore count={working.length - AGENTS_SHOWN} />}
            </div>
          )}
        </TraySection>
        <TraySection title="Tarefas">
          <div className="mb-1.5 flex flex-wrap gap-1">
            {taskCountPills(counts).map((p) => (
              <TrayPill key={p.text} tone={p.tone}>
                {p.text}
              </TrayPill>
            ))}
          </div>
          {shownTasks.length === 0 ? (
            <TrayEmpty>Sem tarefas abertas.</TrayEmpty>
          ) : (
            <div className="-mx-2 flex flex-col">
              {shownTasks.map((t) => (
                <TrayTaskRow key={t.id} task={t} now={now} />
              ))}
            </div>
          )}
        </TraySection>
        <TraySignals overview={overview} now={now} />
        <TrayHealth overview={overview} usage={usage} />
      </div>
      <form onSubmit={submit} className="flex shrink-0 items-center gap-2 border-t border-line px-3 py-2.5">
        <input
          ref={input}
          value={text}
          onChange={(e) => setText(e.target.value)}
          placeholder="Fala com o Chefe… ou @Zel"
          aria-label="Mensagem para o Chefe"
          // No fade of the focus ring: the panel is drawn without the focus before each hide, and
          // a ring fading in at each show would keep it changing for 150 ms.
          className="zel-field !h-9 min-w-0 flex-1 !rounded-xl !text-[13px] !transition-none"
        />
        <button type="submit" disabled={!text.trim()} className="zel-btn-primary !h-9 !rounded-xl !px-3.5 !text-[13px]">
          Enviar
        </button>
      </form>
    </div>
  );
}
