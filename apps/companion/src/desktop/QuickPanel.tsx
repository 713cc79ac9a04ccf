import { useCallback, useEffect, useEffectEvent, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { useAutoGrow } from "../ui/useAutoGrow";
import { BotAvatar } from "../identity/BotAvatar";
import { whenDrawn } from "../lib/frame";
import { getToken, onTokenChange, onTokenDropped } from "../lib/token";
import type { Bot } from "../lib/types";
import { Icon } from "../ui/Icon";
import { escapeReleaseTaken } from "../ui/escapeLayers";
import { claimLoneModifiers } from "./claimLoneModifiers";
import { getDesktopInfo, openMain, quickDrawn, quickHide, quickResize, trayAction } from "./bridge/commands";
import { onQuickLeave, onQuickSay, onQuickShow } from "./bridge/events";
import { onListsChanged } from "./quick/listsChanged";
import { isActive, pickTarget } from "./quick/pickTarget";
import { QuickAnswer } from "./quick/QuickAnswer";
import { QuickApprovals } from "./quick/QuickApprovals";
import { QuickChips } from "./quick/QuickChips";
import { QuickFooter } from "./quick/QuickFooter";
import { QuickIdle } from "./quick/QuickIdle";
import { QuickMatches } from "./quick/QuickMatches";
import {
  addFiles,
  applyMention,
  chipAgents,
  commandMatches,
  mentionMatches,
  nextChip,
  planSend,
  recentConversations,
  waitingApprovals,
  type QuickCommand,
} from "./quick/quickModel";
import { useQuickData } from "./quick/useQuickData";
import { useQuickSend } from "./quick/useQuickSend";
import { whenFocused } from "./quick/whenFocused";
import { pageLeaves } from "./pageLeaves";
import { heightOf, useReportedHeight } from "./useReportedHeight";

const FOCUS_AFTER_SHOW_MS = 30;
// A window manager that never gives the window the focus still gets its entry and its lists.
const ENTRY_FOCUS_LIMIT_MS = 150;
const TEXT_MIN = 32;
const TEXT_MAX = 144;

function runCommand(command: QuickCommand): void {
  if (command.action.kind === "open") openMain();
  else trayAction(command.action.id);
}

const card = "quick-card w-full overflow-hidden rounded-[24px] border border-line-strong";
// Opaque: the view paints each change over the last frame, and any see-through would keep it.
// No shadow: the card fills its window, so one would only slow each repaint, the entry's too.
const cardStyle = { background: "rgb(15 16 21)" };

// The quick window's page: say something to the chief or any agent from anywhere.
export function QuickPanel() {
  const { agents, approvals, models, prefs, decideError, clearDecideError, load, decide, choose } = useQuickData();
  const { phase, replying, send, reset: resetSend } = useQuickSend();
  const [input, setInput] = useState("");
  const [chosenId, setChosenId] = useState<string | null>(null);
  const [files, setFiles] = useState<File[]>([]);
  const [shortcut, setShortcut] = useState("");
  const [resets, setResets] = useState(0);
  const [pendingSay, setPendingSay] = useState(false);
  const text = useAutoGrow(input, TEXT_MAX, TEXT_MIN, resets);
  const root = useRef<HTMLDivElement>(null);
  const picker = useRef<HTMLInputElement>(null);

  const signedIn = getToken() !== null;
  const active = agents.filter(isActive);
  const chosen = active.find((a) => a.id === chosenId) ?? null;
  const target = pickTarget(agents, input.trimStart(), chosen).agent;
  const chips = chipAgents(agents);
  const recent = recentConversations(agents);
  const commands = commandMatches(input);
  const mentions = mentionMatches(agents, input);
  const shown = phase.kind === "idle" ? target : (replying ?? target);
  const waiting = waitingApprovals(approvals);
  const working = phase.kind === "working";
  const empty = phase.kind === "idle" && input === "";

  const focusText = () => text.current?.focus();
  // Set while the page shows nothing of an earlier state: not shown yet, or emptied and drawn so
  // before its own hide. The next show then keeps it as it is: keys typed before the show's
  // event reaches the page stay where they were typed.
  const drawnEmpty = useRef(true);
  const [leaves] = useState(() => pageLeaves(quickHide));
  const drawnOnce = useRef(false);
  // The card drawn before a hide waits at the first frame of its entry, played at the next show.
  // Marked on the element, not in state: a show of an empty page then renders nothing.
  const holding = useRef(true);
  const stopEntry = useRef(() => {});
  // The file dialog closes on Escape's press and gives the focus back before the key comes up:
  // a release with no press here since the dialog opened is the dialog's.
  const dialogEscape = useRef(false);
  useLayoutEffect(() => {
    if (holding.current) root.current?.setAttribute("data-held", "");
  }, [resets, signedIn]);
  const clearPage = useCallback(() => {
    resetSend();
    setInput("");
    setFiles([]);
    setChosenId(null);
    setPendingSay(false);
    clearDecideError();
  }, [resetSend, clearDecideError]);

  // Loaded at a sign-in in the main window too, while hidden: the first show then comes at the
  // height of the signed-in card, with nothing to grow once mapped.
  useEffect(() => {
    void getDesktopInfo().then((info) => info?.shortcut && setShortcut(info.shortcut));
    load();
    return onTokenChange((signedIn) => signedIn && load());
  }, [load]);
  // A hidden page follows the main window's lists, so the next show draws them as they are now;
  // a shown one keeps its order under the pointer.
  useEffect(() => onListsChanged(() => drawnEmpty.current && load()), [load]);
  // Signed out: what was typed or on its way for the account that left goes with its lists.
  useEffect(() => onTokenDropped(clearPage), [clearPage]);

  // Every hide goes through here (Escape, a command, the shell's hide): a hidden view paints
  // nothing, so the empty page is drawn first and the window hidden once it is on screen.
  const leave = useCallback(() => {
    stopEntry.current();
    dialogEscape.current = false;
    clearPage();
    setResets((n) => n + 1);
    holding.current = true;
    drawnEmpty.current = true;
    leaves.leave();
  }, [clearPage, leaves]);

  useEffect(() => {
    let focusTimer: ReturnType<typeof setTimeout> | undefined;
    let stopDrawn = () => {};
    const stopLeave = onQuickLeave(leave);
    const stopShow = onQuickShow((show) => {
      if (!leaves.shown(show)) return;
      // A first show is see-through until the page is drawn in it, not the bare backdrop; later
      // shows put up the page's last frame, with nothing to wait for.
      stopDrawn();
      if (!drawnOnce.current)
        stopDrawn = whenDrawn(() => {
          drawnOnce.current = true;
          quickDrawn();
        });
      if (!drawnEmpty.current) {
        clearPage();
        setResets((n) => n + 1);
      } else if (root.current) {
        // Nothing to re-create, so nothing re-reports: the shell may have shown it at its small size.
        quickResize(heightOf(root.current, root.current.getBoundingClientRect().height));
      }
      drawnEmpty.current = false;
      text.current?.focus(); // the card drawn before the hide is already there
      // The entry and the load wait for the window's focus, so that the page is idle when the
      // focus comes and the caret is in the next frame, not behind frames of the entry.
      stopEntry.current();
      stopEntry.current = whenFocused(() => {
        holding.current = false;
        root.current?.removeAttribute("data-held");
        load();
      }, ENTRY_FOCUS_LIMIT_MS);
      clearTimeout(focusTimer);
      focusTimer = setTimeout(() => text.current?.focus(), FOCUS_AFTER_SHOW_MS);
    });
    const stopSay = onQuickSay((said) => {
      setInput(typeof said === "string" ? said : "");
      setPendingSay(true);
    });
    return () => {
      stopLeave();
      stopShow();
      stopSay();
      stopDrawn();
      stopEntry.current();
      clearTimeout(focusTimer);
    };
  }, [load, clearPage, leave, leaves, text]);

  useEffect(() => claimLoneModifiers(), []);

  // A cancelled file dialog gives the focus back to the text area too.
  useEffect(() => {
    const input = picker.current;
    input?.addEventListener("cancel", focusText);
    return () => input?.removeEventListener("cancel", focusText);
  });

  // On the key's release: a window hidden while the key is down never sees it come up, and its
  // view then drops the next Escape after a show.
  useEffect(() => {
    const onPress = (e: globalThis.KeyboardEvent) => {
      if (e.key === "Escape") dialogEscape.current = false;
    };
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== "Escape") return;
      const dialogs = dialogEscape.current;
      dialogEscape.current = false;
      if (escapeReleaseTaken() || dialogs) return;
      leave();
    };
    window.addEventListener("keydown", onPress);
    window.addEventListener("keyup", onKey);
    return () => {
      window.removeEventListener("keydown", onPress);
      window.removeEventListener("keyup", onKey);
    };
  }, [leave]);

  // The window follows the card, told again when a show re-creates it.
  useReportedHeight(root, quickResize, { key: `${resets}:${signedIn}` });

  const submit = () => {
    const plan = planSend(agents, input, chosen, files.length, working);
    if (plan.kind === "command") {
      leave();
      runCommand(plan.command);
    }
    if (plan.kind !== "send") return;
    const taken = files;
    setInput("");
    setFiles([]);
    void send(plan.agent, plan.content, taken, prefs);
  };

  // Text handed over by the tray panel waits for the agent list.
  const sayWhenReady = useEffectEvent(() => {
    if (!pendingSay || !input.trim() || agents.length === 0) return;
    setPendingSay(false);
    submit();
  });
  useEffect(() => sayWhenReady(), [pendingSay, input, agents]);

  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === "Enter" && !e.shiftKey && !e.nativeEvent.isComposing) {
      e.preventDefault();
      submit();
    } else if (e.key === "Tab" && mentions.length === 0) {
      e.preventDefault();
      const next = nextChip(chips, target, e.shiftKey);
      if (next) setChosenId(next.id);
    }
  };

  const chooseAgent = (agent: Bot) => {
    setChosenId(agent.id);
    focusText();
  };

  if (!signedIn) {
    return (
      <div ref={root} key={resets} className={`${card} flex items-center gap-3 px-5 py-5`} style={cardStyle}>
        <p className="flex-1 text-[13.5px] text-soft">Entra na app para falares com a tua equipa.</p>
        <button type="button" className="zel-btn-primary !h-8 !text-[13px]" onClick={() => openMain()}>
          Abrir o Kalvo
        </button>
      </div>
    );
  }

  const canSend = !working && (input.trim() !== "" || files.length > 0);
  return (
    <div ref={root} key={resets} className={card} style={cardStyle}>
      <QuickChips chips={chips} shown={shown} thinking={working} onChoose={chooseAgent} />
      <div className="flex items-end gap-2.5 px-4 py-3">
        {shown ? <BotAvatar bot={shown} size={32} state={working ? "thinking" : "idle"} /> : <span className="size-8 shrink-0" />}
        <textarea
          ref={text}
          rows={1}
          autoFocus // while hidden too: the caret is there as soon as the window has the focus
          value={input}
          onChange={(e) => setInput(e.target.value)}
          onKeyDown={onKeyDown}
          aria-label="Mensagem"
          placeholder={target ? `Fala com ${target.name}… (@Nome, /comandos)` : "Ainda não tens Zels"}
          className="min-w-0 flex-1 resize-none overflow-y-auto bg-transparent py-1 text-[15px] leading-6 text-fg outline-none placeholder:text-faint"
          style={{ height: TEXT_MIN }}
        />
        <input
          ref={picker}
          type="file"
          multiple
          hidden
          onChange={(e) => {
            const picked = [...(e.target.files ?? [])];
            setFiles((list) => addFiles(list, picked));
            e.target.value = "";
            focusText();
          }}
        />
        <button
          type="button"
          aria-label="Anexar ficheiros"
          title="Anexar ficheiros"
          onClick={() => {
            dialogEscape.current = true;
            picker.current?.click();
          }}
          className="flex size-8 shrink-0 items-center justify-center rounded-lg text-muted transition-colors hover:bg-white/[0.06] hover:text-fg"
        >
          <Icon name="paperclip" className="size-[18px]" />
        </button>
        <button
          type="button"
          aria-label="Enviar"
          disabled={!canSend}
          onClick={submit}
          className="zel-btn-primary !size-8 shrink-0 !rounded-lg !p-0"
        >
          <Icon name="send" className="size-4" />
        </button>
      </div>
      {files.length > 0 && (
        <div className="flex flex-wrap gap-1.5 px-4 pb-3">
          {files.map((f, i) => (
            <span
              key={`${i}:${f.name}`}
              className="flex h-7 items-center gap-1 rounded-lg border border-line bg-white/[0.03] pl-2.5 pr-1 text-[12px] text-soft"
            >
              <span className="max-w-[180px] truncate">{f.name}</span>
              <button
                type="button"
                aria-label={`Remover ${f.name}`}
                onClick={() => setFiles((list) => list.filter((_, j) => j !== i))}
                className="flex size-5 items-center justify-center rounded text-faint hover:text-fg"
              >
                ×
              </button>
            </span>
          ))}
        </div>
      )}
      <QuickMatches
        commands={commands}
        mentions={mentions}
        onCommand={(c) => {
          leave();
          runCommand(c);
        }}
        onMention={(a) => {
          setInput((value) => applyMention(value, a.name));
          focusText();
        }}
      />
      <QuickAnswer phase={phase} shown={shown} replying={replying} />
      {empty && commands.length === 0 && mentions.length === 0 && (
        <QuickIdle
          recent={recent}
          onSuggest={(s) => {
            setInput(s);
            focusText();
          }}
        />
      )}
      {!working && <QuickApprovals approvals={waiting} error={decideError} onDecide={decide} />}
      <QuickFooter models={models} prefs={prefs} shortcut={shortcut} onChoose={choose} />
    </div>
  );
}
