import type { OsOverview } from "../../lib/types";
import { trayAction } from "../bridge/commands";
import { formatAgo } from "./trayFormat";
import { signalTypeLabel } from "../../lib/osLabels";
import { openSignals, signalTone } from "./trayModel";
import { TrayPill } from "./TrayPill";
import { TrayEmpty, TrayMore, TraySection } from "./TraySection";

const SIGNALS_SHOWN = 2;

// Open signals, most severe first, and the team's memory at a glance.
export function TraySignals({ overview, now }: { overview: OsOverview | null; now: number }) {
  const signals = openSignals(overview?.signals ?? []);
  const episode = overview?.episodes?.[0];
  return (
    <TraySection title="Sinais e memória">
      {signals.length === 0 ? (
        <TrayEmpty>Sem sinais abertos.</TrayEmpty>
      ) : (
        <div className="flex flex-col gap-0.5">
          {signals.slice(0, SIGNALS_SHOWN).map((s) => (
            <button
              key={s.id}
              type="button"
              onClick={() => trayAction("team")}
              className="flex w-full items-start gap-2 rounded-xl px-2 py-1.5 text-left transition-colors hover:bg-white/[0.04]"
            >
              <TrayPill tone={signalTone(s)}>{signalTypeLabel(s.type)}</TrayPill>
              <span className="line-clamp-2 min-w-0 flex-1 text-[12.5px] leading-snug text-soft">{s.message}</span>
            </button>
          ))}
          {signals.length > SIGNALS_SHOWN && <TrayMore count={signals.length - SIGNALS_SHOWN} />}
        </div>
      )}
      <button
        type="button"
        aria-label="Abrir a memória da equipa"
        onClick={() => trayAction("team")}
        className="mt-2 block w-full rounded-xl border border-line bg-white/[0.02] px-3 py-2 text-left transition-colors hover:bg-white/[0.05]"
      >
        <span className="flex flex-wrap gap-1">
          <TrayPill>{overview?.facts?.length ?? 0} factos</TrayPill>
          <TrayPill>{overview?.docs?.length ?? 0} documentos</TrayPill>
          <TrayPill>{overview?.notes?.length ?? 0} notas</TrayPill>
        </span>
        {episode && (
          <span className="mt-1.5 line-clamp-2 text-[12px] leading-snug text-muted">
            Último: {episode.summary} · {formatAgo(episode.created_at, now)}
          </span>
        )}
      </button>
    </TraySection>
  );
}
