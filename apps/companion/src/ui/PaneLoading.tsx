import { ThinkingOrb } from "../identity/ThinkingOrb";

export function PaneLoading() {
  return (
    <div className="flex min-h-[40vh] flex-1 items-center justify-center" aria-busy="true">
      <span className="flex items-center gap-3">
        <ThinkingOrb state="breathing" size={20} />
        <span className="text-shimmer text-[13px]">A carregar…</span>
      </span>
    </div>
  );
}
