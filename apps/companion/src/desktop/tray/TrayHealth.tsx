import type { OsOverview, TenantUsage } from "../../lib/types";
import { healthProblems, healthTone, usageLine } from "./trayModel";
import { TrayPill } from "./TrayPill";
import { TrayEmpty, TraySection } from "./TraySection";

// The team's health score and problems, and the day's usage against the plan.
export function TrayHealth({ overview, usage }: { overview: OsOverview | null; usage: TenantUsage | null }) {
  const score = overview?.health?.score;
  const problems = healthProblems(overview);
  const line = usageLine(usage);
  return (
    <TraySection title="Saúde e uso" aside={typeof score === "number" && <TrayPill tone={healthTone(score)}>{score}%</TrayPill>}>
      {problems.length > 0 ? (
        <div className="flex flex-wrap gap-1">
          {problems.map((m) => (
            <TrayPill key={m.key} tone="danger">
              {m.label}: {m.value}
            </TrayPill>
          ))}
        </div>
      ) : (
        overview && <TrayEmpty>Sem problemas a reportar.</TrayEmpty>
      )}
      {line && (
        <div className="mt-2.5">
          <p className="flex items-baseline justify-between gap-2 text-[12.5px]">
            <span className="text-muted">Hoje</span>
            <span className="tabular-nums text-soft">{line.text}</span>
          </p>
          {line.percent !== null && (
            <div
              role="progressbar"
              aria-label="Uso de hoje"
              aria-valuenow={line.percent}
              aria-valuemin={0}
              aria-valuemax={100}
              data-tone={line.tone}
              className="mt-1.5 h-1.5 overflow-hidden rounded-full bg-white/[0.06]"
            >
              <div
                className={`h-full rounded-full ${line.tone === "danger" ? "bg-danger" : "bg-accent"}`}
                style={{ width: `${line.percent}%` }}
              />
            </div>
          )}
          {line.inFlight && <p className="mt-1.5 text-[11.5px] text-muted">{line.inFlight}</p>}
        </div>
      )}
    </TraySection>
  );
}
