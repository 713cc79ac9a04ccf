import { ThinkingOrb } from "../identity/ThinkingOrb";
import { ShimmerText } from "./ShimmerText";

export function PaneLoading() {
  return (
    <div className="flex min-h-[40vh] flex-1 items-center justify-center" aria-busy="true">
      <span className="flex items-center gap-3">
        <ThinkingOrb state="breathing" size={20} />
        <ShimmerText className="text-[13px]" text="A carregar…" />
      </span>
    </div>
  );
}
