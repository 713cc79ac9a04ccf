import { useMemo, useRef } from "react";
import { ThinkingOrb } from "../../identity/ThinkingOrb";
import { ShowOlder } from "../../ui/ShowOlder";
import { useFollowEnd } from "../../ui/useFollowEnd";
import { useMessageWindow } from "../../ui/useMessageWindow";
import { shownName } from "../../lib/text";
import { folderName } from "../folderName";
import { regroupTranscript, type Grouping } from "../items/groupTranscript";
import { TranscriptGroupView } from "../items/TranscriptGroupView";
import { MachineAvatar } from "../MachineAvatar";
import { useDeferredWithin } from "./useDeferredWithin";
import type { LinkSessionView } from "../protocol/transcript";

interface Props {
  machineId: string;
  name: string;
  online: boolean;
  hasSessions: boolean;
  // the agent cannot list: an empty list says nothing of the machine
  unlisted?: boolean;
  active: LinkSessionView | null;
  opening: boolean;
  fromCache: boolean;
  // the agent cannot replay the open session: only what this page kept is shown
  notReplayed: boolean;
  // a request of the open session waits for the user
  waiting: boolean;
}

// The log opens on the last 60 groups and shows 60 more at a time. Opening
// draws the last 12 first, then the rest of the window in a render that yields.
// While the end is followed only the last 24 are drawn: an agent's flood then
// mounts no more than those at a time. New items are drawn in a render of
// their own after the frame that told of them, one that yields: mounted in
// that frame's render, they made it one long task. They are drawn in the
// frame's own render once that render fell DRAWN_LAG_MS behind.
export const TRANSCRIPT_WINDOW = { first: 60, step: 60 };
export const FOLLOWED_GROUPS = 24;
const FIRST_DRAWN = 12;
const DRAWN_LAG_MS = 100;

type NoSessionProps = Pick<Props, "machineId" | "name" | "online" | "hasSessions" | "unlisted">;

function NoSession({ machineId, name, online, hasSessions, unlisted }: NoSessionProps) {
  const line = !online
    ? "Quando a máquina estiver ligada, as sessões do terminal aparecem aqui."
    : hasSessions
      ? "Escolhe uma sessão para a continuares de onde ficou no terminal, ou escreve em baixo para começar uma nova."
      : `Escreve em baixo para começar ${unlisted ? "uma" : "a primeira"} sessão nesta máquina. O que fizeres aqui continua no terminal — e o contrário.`;
  return (
    <div className="flex flex-col items-center gap-4 px-6 py-16 text-center">
      <MachineAvatar id={machineId} size={104} state={online ? "idle" : "sleeping"} />
      <h2 className="text-[17px] font-semibold text-fg">{name}</h2>
      <p className="max-w-md text-[13.5px] leading-relaxed text-muted">{line}</p>
    </div>
  );
}

function Activity({ state, text }: { state: "weaving" | "breathing" | "working"; text: string }) {
  return (
    <p className="flex items-center gap-2.5 text-[13px] text-muted">
      <ThinkingOrb state={state} size={18} />
      {text}
    </p>
  );
}

// One open session's transcript: made afresh per session, so another
// session opens on its last groups and follows its end again.
export const NOT_REPLAYED = "Este agente não consegue repetir a sessão: vês só o que ficou guardado nesta app.";

function OpenTranscript({ name, active, opening, fromCache, notReplayed, waiting }: Props & { active: LinkSessionView }) {
  const items = useDeferredWithin(active.items, DRAWN_LAG_MS);
  // any earlier grouping serves, also one of a render React threw away
  const grouped = useRef<Grouping | null>(null);
  const groups = useMemo(() => (grouped.current = regroupTranscript(grouped.current, items)).groups, [items]);
  const { box, onScroll: follow } = useFollowEnd<HTMLDivElement>(active.id);
  const older = useMessageWindow(groups.length, box, TRANSCRIPT_WINDOW, FIRST_DRAWN, FOLLOWED_GROUPS);
  const shown = older.start > 0 ? groups.slice(older.start) : groups;
  const onScroll = () => older.onScroll(!follow());
  const nothingYet = opening && active.items.length === 0;

  return (
    <div
      ref={box}
      onScroll={onScroll}
      className="conversation-log"
      role="log"
      aria-label={active.title ? shownName(active.title) : `Sessões em ${name}`}
      aria-busy={active.running || nothingYet || undefined}
    >
      {nothingYet ? (
        <div className="flex h-full flex-col items-center justify-center gap-3">
          <ThinkingOrb state="weaving" size={64} />
          <p className="text-[13px] text-muted">A abrir a sessão…</p>
        </div>
      ) : (
        <div className="mx-auto flex w-full max-w-3xl flex-col gap-5 px-5 py-6">
          {notReplayed && <p className="zel-caption text-center">{NOT_REPLAYED}</p>}
          {active.items.length === 0 && !active.running && !notReplayed && (
            <p className="zel-caption text-center">Sessão nova em {folderName(active.cwd)}. Diz ao agente o que precisas.</p>
          )}
          <ShowOlder hidden={older.hidden} onShow={older.showMore} />
          {shown.map((group, i) => (
            <TranscriptGroupView key={group.key} group={group} live={active.running && i === shown.length - 1} />
          ))}
          {opening && fromCache && <Activity state="weaving" text="A sincronizar com a máquina…" />}
          {active.running && (
            <Activity
              state={waiting ? "breathing" : "working"}
              text={waiting ? "À espera da tua aprovação" : "O agente está a trabalhar…"}
            />
          )}
        </div>
      )}
    </div>
  );
}

export function SessionTranscript(props: Props) {
  const { active } = props;
  if (active) return <OpenTranscript key={active.id} {...props} active={active} />;
  return (
    <div className="conversation-log" role="log" aria-label={`Sessões em ${props.name}`}>
      <NoSession {...props} />
    </div>
  );
}
