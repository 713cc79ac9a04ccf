import { Icon } from "../ui/Icon";
import { SidebarToggles } from "../ui/SidebarToggles";
import { CopyCommand } from "./CopyCommand";
import { setupSteps, waitingLine } from "./setupSteps";

interface Props {
  onOpenSidebar: () => void;
  onToggleSidebar: () => void;
  sidebarCollapsed: boolean;
  hasDevices: boolean;
}

// How to bring a computer into Link: install, sign in, connect; then wait for it.
export function LinkSetup({ onOpenSidebar, onToggleSidebar, sidebarCollapsed, hasDevices }: Props) {
  return (
    <section className="flex h-full min-h-0 min-w-0 flex-1 flex-col" aria-labelledby="link-setup-title">
      <header
        className="mac-traffic-inset flex h-14 shrink-0 items-center gap-2.5 border-b border-line px-4"
        data-kalvo-drag-region
      >
        <SidebarToggles onOpenSidebar={onOpenSidebar} onToggleSidebar={onToggleSidebar} sidebarCollapsed={sidebarCollapsed} />
        <h1 id="link-setup-title" className="truncate text-[14.5px] font-semibold text-fg">
          Ligar uma máquina
        </h1>
      </header>

      <div className="min-h-0 flex-1 overflow-y-auto">
        <div className="mx-auto w-full max-w-[680px] px-6 py-12">
          <span className="mb-5 inline-flex size-12 items-center justify-center rounded-[14px] border border-line bg-accent/10 text-accent-bright">
            <Icon name="laptop" className="size-6" />
          </span>
          <h2 className="text-[22px] font-semibold tracking-[-0.01em] text-fg">O teu terminal, aqui</h2>
          <p className="mt-2 text-[14px] leading-relaxed text-muted">
            Liga o Kalvo do teu computador a esta app e continua as sessões do terminal em qualquer lado: vês o agente a trabalhar
            em directo, dás-lhe instruções e aprovas o que ele pede — do browser ou do telemóvel.
          </p>

          <ol className="mt-8 space-y-3">
            {setupSteps.map((step, i) => (
              <li key={step.command} className="zel-card flex gap-4 p-4">
                <span
                  aria-hidden="true"
                  className="flex size-7 shrink-0 items-center justify-center rounded-full border border-accent/30 bg-accent/10 text-[13px] font-semibold text-accent-bright"
                >
                  {i + 1}
                </span>
                <div className="min-w-0 flex-1">
                  <h3 className="text-[14px] font-semibold text-fg">{step.title}</h3>
                  <div className="mt-2.5">
                    <CopyCommand text={step.command} />
                  </div>
                  <p className="zel-caption mt-2">{step.note}</p>
                </div>
              </li>
            ))}
          </ol>

          <p role="status" className="mt-7 flex items-center gap-2.5 text-[13px] text-soft">
            <span aria-hidden="true" className="relative flex size-2.5">
              <span className="absolute inset-0 animate-ping rounded-full bg-accent opacity-60" />
              <span className="relative size-2.5 rounded-full bg-accent" />
            </span>
            {waitingLine(hasDevices)}
          </p>
        </div>
      </div>
    </section>
  );
}
