import { SignOutButton } from "../auth/SignOutButton";
import { useAuth } from "../auth/useAuth";
import { BotAvatar } from "../identity/BotAvatar";
import { Lockup } from "../identity/Lockup";
import { parseBackground } from "../lib/jsonText";
import { plainSummary } from "../lib/text";
import type { Bot } from "../lib/types";
import { Card, CardTitle } from "../ui/Card";
import { Note } from "../ui/Note";
import { useAgents } from "./useAgents";

function AgentRow({ bot }: { bot: Bot }) {
  const background = parseBackground(bot);
  const busy = background !== null && background.running.length > 0;
  const line = busy ? background.running[0]!.focus : plainSummary(bot.last_message ?? "", 110);
  return (
    <li className="flex items-center gap-3 rounded-xl px-2 py-2.5 transition-colors hover:bg-white/[0.03]">
      <BotAvatar bot={bot} size={36} state={busy ? "working" : "idle"} />
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <span className="truncate text-[14px] font-medium text-fg">{bot.name}</span>
          {bot.role === "chief" && (
            <span className="rounded-full border border-line-strong px-1.5 text-[10.5px] font-medium uppercase tracking-wider text-muted">
              chefe
            </span>
          )}
        </div>
        <p className={`truncate text-[12.5px] ${busy ? "text-shimmer" : "text-muted"}`}>{line || "Ainda sem conversa."}</p>
      </div>
    </li>
  );
}

// The signed-in start screen until the conversation screen takes its place.
export function HomeScreen() {
  const { user, tenant, signOut } = useAuth();
  const { bots, error } = useAgents(tenant?.id ?? null);
  const firstName = (user?.name ?? "").split(/\s+/)[0] || user?.email;

  return (
    <div className="flex min-h-dvh flex-col">
      <header
        className="mac-traffic-inset flex h-14 items-center justify-between border-b border-line px-5"
        data-kalvo-drag-region
      >
        <Lockup size="sm" />
        <div className="flex items-center gap-3">
          <span className="hidden text-[13px] text-muted sm:inline" data-selectable>
            {user?.email}
          </span>
          <SignOutButton onSignOut={() => void signOut()} />
        </div>
      </header>
      <main className="mx-auto w-full max-w-2xl flex-1 px-5 py-10">
        <h1 className="text-[26px] font-semibold tracking-[-0.015em] text-fg">Olá, {firstName}</h1>
        <p className="mt-1 text-[14px] text-muted">{tenant?.name ? `${tenant.name} · ` : ""}A tua equipa de Zels está aqui.</p>
        <Card className="mt-8">
          <CardTitle>Equipa</CardTitle>
          {error && (
            <div className="mb-3">
              <Note kind="error">{error}</Note>
            </div>
          )}
          {bots === null && !error && <p className="text-shimmer py-3 text-[13px]">A carregar a equipa…</p>}
          {bots !== null && bots.length === 0 && <p className="zel-caption py-3">Ainda não tens Zels.</p>}
          {bots !== null && bots.length > 0 && (
            <ul className="-mx-2">
              {bots.map((b) => (
                <AgentRow key={b.id} bot={b} />
              ))}
            </ul>
          )}
        </Card>
        <p className="zel-caption mt-5">As conversas com a equipa abrem aqui em breve.</p>
      </main>
    </div>
  );
}
